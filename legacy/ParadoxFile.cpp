#include "legacy/ParadoxFile.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <memory>

// pxlib's header declares its C functions without a C++ guard.
extern "C" {
#include <paradox.h>
}

namespace kivotra {

namespace {

// The fixed part of a table header, before the field descriptions.
constexpr int FixedHeader = 0x78;
constexpr int MemoBlockSize = 4096;
// What a memo field keeps after its first bytes: the memo's place in the
// memo file, its length and its modification number.
constexpr int MemoPointer = 10;

QString bare(const QString &path)
{
    return QFileInfo(path).fileName();
}

LegacyDataError notATable(const QString &path)
{
    return LegacyDataError(QStringLiteral("%1 파일은 파라독스 테이블이 아닙니다.").arg(bare(path)));
}

LegacyDataError cutShort(const QString &path)
{
    return LegacyDataError(
        QStringLiteral("%1 파일이 잘려 있습니다.\r\r(마지막 블록이 끝나기 전에 파일이 끝납니다.)")
            .arg(bare(path)));
}

LegacyDataError brokenChain(const QString &path)
{
    return LegacyDataError(QStringLiteral("%1 파일의 블록 연결이 손상되었습니다.").arg(bare(path)));
}

LegacyDataError unreadable(const QString &path, const QString &why)
{
    return LegacyDataError(QStringLiteral("%1 파일을 읽을 수 없습니다.\r\r%2").arg(bare(path), why));
}

struct PxErrors {
    QString first;
};

void noteError(pxdoc_t *, int level, const char *message, void *data)
{
    auto *errors = static_cast<PxErrors *>(data);
    if (level != PX_Warning && errors->first.isEmpty())
        errors->first = QString::fromLocal8Bit(message);
}

quint16 u16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

bool allZero(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

} // namespace

ParadoxFile::ParadoxFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(path, file.errorString());
    const qint64 size = file.size();
    // Checked before pxlib sees the header, which it trusts.
    const QByteArray fixed = file.read(FixedHeader);
    if (fixed.size() < FixedHeader)
        throw notATable(path);
    const auto *h = reinterpret_cast<const uchar *>(fixed.constData());
    const int headerSize = u16(h + 2);
    const int fileType = h[4];
    const int maxTableSize = h[5];
    if (u16(h) == 0 || headerSize < FixedHeader || headerSize > size
        || (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) || maxTableSize < 1
        || maxTableSize > 32)
        throw notATable(path);

    std::unique_ptr<FILE, int (*)(FILE *)> stream(std::fopen(QFile::encodeName(path).constData(), "rb"),
                                                  std::fclose);
    if (!stream)
        throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    PxErrors errors;
    const auto closeTable = [](pxdoc_t *d) {
        PX_close(d);
        PX_delete(d);
    };
    std::unique_ptr<pxdoc_t, decltype(closeTable)> doc(PX_new3(noteError, nullptr, nullptr, nullptr, &errors),
                                                       closeTable);
    if (!doc || PX_open_fp(doc.get(), stream.get()) < 0 || !errors.first.isEmpty())
        throw notATable(path);
    const pxhead_t *head = doc->px_head;
    if (head->px_encryption != 0)
        throw LegacyDataError(QStringLiteral("%1 파일은 암호가 걸려 있어 읽을 수 없습니다.").arg(bare(path)));
    m_recordSize = head->px_recordsize;
    m_headerSize = head->px_headersize;
    m_blockSize = head->px_maxtablesize * 1024;
    m_records = head->px_numrecords;
    m_codePage = head->px_doscodepage;
    m_lastAutoIncrement = head->px_autoinc;
    m_firstBlock = head->px_firstblock;
    m_fileBlocks = head->px_fileblocks;
    int offset = 0;
    for (int i = 0; i < head->px_numfields; ++i) {
        const pxfield_t &f = head->px_fields[i];
        m_fields.append({QString::fromLatin1(f.px_fname), quint8(f.px_ftype), f.px_flen, offset});
        offset += f.px_flen;
    }
    if (m_fields.isEmpty() || offset != m_recordSize || m_records < 0 || m_blockSize <= 6)
        throw notATable(path);
    // Every block the header counts must be in the file, whole.
    if (size < m_headerSize + qint64(m_fileBlocks) * m_blockSize)
        throw cutShort(path);

    qint64 rows = 0;
    walkBlocks(file, [&](const Block &b) { rows += b.rows; });
    if (rows != m_records)
        throw LegacyDataError(QStringLiteral("%1 파일의 머리글은 %2행을 적고 있으나 파일에는 %3행이 있습니다.")
                                  .arg(bare(path))
                                  .arg(m_records)
                                  .arg(rows));
}

QString ParadoxFile::fileName() const
{
    return bare(m_path);
}

int ParadoxFile::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ParadoxFile::hasMemoFields() const
{
    for (const ParadoxField &f : m_fields)
        if (f.type == quint8(ParadoxType::Memo))
            return true;
    return false;
}

void ParadoxFile::walkBlocks(QFile &file, const std::function<void(const Block &)> &visit) const
{
    if (m_records == 0 && m_fileBlocks == 0)
        return;
    unsigned block = m_firstBlock;
    unsigned walked = 0;
    uchar head[6];
    while (block != 0) {
        // A chain longer than the file's blocks runs in a circle.
        if (block > m_fileBlocks || walked++ >= m_fileBlocks)
            throw brokenChain(m_path);
        const qint64 at = m_headerSize + qint64(block - 1) * m_blockSize;
        if (!file.seek(at) || file.read(reinterpret_cast<char *>(head), 6) != 6)
            throw cutShort(m_path);
        // The offset of the block's last used row, negative when it has none.
        const int last = qint16(u16(head + 4));
        if (last >= 0 && last % m_recordSize != 0)
            throw brokenChain(m_path);
        const int rows = last < 0 ? 0 : last / m_recordSize + 1;
        if (6 + qint64(rows) * m_recordSize > m_blockSize)
            throw brokenChain(m_path);
        block = u16(head);
        visit({at, rows});
    }
}

void ParadoxFile::forEachRecord(const std::function<void(const char *)> &visit) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(m_path, file.errorString());
    QByteArray buffer(m_blockSize, Qt::Uninitialized);
    walkBlocks(file, [&](const Block &b) {
        if (!file.seek(b.at) || file.read(buffer.data(), m_blockSize) != m_blockSize)
            throw cutShort(m_path);
        for (int r = 0; r < b.rows; ++r)
            visit(buffer.constData() + 6 + qint64(r) * m_recordSize);
    });
}

ParadoxMemoFile::ParadoxMemoFile(const QString &path) : m_path(path), m_file(path)
{
    if (!QFileInfo(path).isFile())
        throw LegacyDataError(
            QStringLiteral("%1 파일이 없습니다.\r\r(메모 필드의 내용이 든 파일입니다.)").arg(bare(path)));
    if (!m_file.open(QIODevice::ReadOnly))
        throw unreadable(path, m_file.errorString());
    // The first block is the file's header, of type 0.
    const QByteArray head = m_file.read(3);
    if (head.size() < 3 || head[0] != 0)
        throw LegacyDataError(QStringLiteral("%1 파일은 메모 파일이 아닙니다.").arg(bare(path)));
}

QByteArray ParadoxMemoFile::read(qint64 at, qint64 size) const
{
    QByteArray bytes;
    if (at >= 0 && size >= 0 && at + size <= m_file.size() && m_file.seek(at))
        bytes = m_file.read(size);
    if (bytes.size() != size)
        throw LegacyDataError(QStringLiteral("%1 파일의 메모가 손상되었습니다.").arg(bare(m_path)));
    return bytes;
}

QByteArray ParadoxMemoFile::memo(const char *field, int length) const
{
    const int leader = length - MemoPointer;
    const auto *pointer = reinterpret_cast<const uchar *>(field + leader);
    const quint32 place = qFromLittleEndian<quint32>(pointer);
    const qint64 size = qFromLittleEndian<quint32>(pointer + 4);
    if (size == 0)
        return {};
    // A memo as short as the record's part of it stays in the record alone.
    if (place == 0 && size <= leader)
        return QByteArray(field, int(size));
    const auto damaged = [&] {
        return LegacyDataError(QStringLiteral("%1 파일의 메모가 손상되었습니다.").arg(bare(m_path)));
    };
    const qint64 block = place & ~quint32(0xFF);
    const int slot = int(place & 0xFF);
    if (block == 0)
        throw damaged();
    if (slot == 0xFF) {
        // A block of its own: type, its length in blocks, the memo's length
        // and modification number, then the memo.
        const QByteArray head = read(block, 9);
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        if (h[0] != 2 || qFromLittleEndian<quint32>(h + 3) != size
            || 9 + size > qint64(u16(h + 1)) * MemoBlockSize)
            throw damaged();
        return read(block + 9, size);
    }
    // A sub-allocated block: after its 12 bytes of head, one entry of 5 bytes
    // per memo (offset and length in 16-byte units, the modification number,
    // the length's remainder), then the memos.
    if (slot >= 64 || read(block, 1)[0] != 3)
        throw damaged();
    const QByteArray entry = read(block + 12 + slot * 5, 5);
    const auto *e = reinterpret_cast<const uchar *>(entry.constData());
    const qint64 at = qint64(e[0]) * 16;
    const qint64 stored = (qint64(e[1]) - 1) * 16 + e[4];
    if (e[0] == 0 || e[1] == 0 || stored != size || at + size > MemoBlockSize)
        throw damaged();
    return read(block + at, size);
}

QByteArray ParadoxAlpha(const char *field, int length)
{
    return QByteArray(field, int(qstrnlen(field, uint(length))));
}

std::optional<qint32> ParadoxLong(const char *field)
{
    if (allZero(field, 4))
        return std::nullopt;
    // Big-endian with the sign bit flipped, so that the bytes sort as the numbers.
    return qint32(qFromBigEndian<quint32>(field) ^ 0x80000000u);
}

std::optional<double> ParadoxNumber(const char *field)
{
    if (allZero(field, 8))
        return std::nullopt;
    // Big-endian; a positive number has its sign bit flipped, a negative one
    // every bit.
    quint64 bits = qFromBigEndian<quint64>(field);
    bits = (bits & (quint64(1) << 63)) ? bits ^ (quint64(1) << 63) : ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<bool> ParadoxLogical(const char *field)
{
    if (*field == 0)
        return std::nullopt;
    return (quint8(*field) & 0x7F) != 0;
}

} // namespace kivotra
