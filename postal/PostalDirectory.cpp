/*
 * Turns the bytes of a downloaded postal-code file into rows and puts them in place of the stored
 * ones. InstallPostalDirectory drives the whole path: it checks the hash, has ReadPostalDirectory
 * choose the SQLite or the Paradox reader by the leading bytes, and passes the rows to
 * ReplacePostalDirectory, which writes them in one transaction. Parsing is finished before the
 * stored rows are touched. TableFileSwap ties the file on disk to that transaction: the
 * beforeCommit callback moves the new file in, and only after the commit is it kept.
 */
#include "postal/PostalDirectory.h"

#include "postal/PostalCodes.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/Cp949.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QUuid>
#include <cstdio>
#include <memory>
#include <optional>

// pxlib's header declares its C functions without a C++ guard.
extern "C" {
#include <paradox.h>
}

namespace kivotra {

namespace {

const QString NotADirectory = QStringLiteral("받은 파일이 우편번호 자료가 아닙니다.");
const QString Damaged = QStringLiteral("받은 우편번호 자료가 손상되었거나 일부만 받아졌습니다.");
const QString NoRows = QStringLiteral("받은 우편번호 자료에 우편번호가 없습니다.");

QString missingFields(const QStringList &missing)
{
    return QStringLiteral("받은 우편번호 자료의 필드가 맞지 않습니다.\r\r없는 필드: ")
        + missing.join(QStringLiteral(", "));
}

// The column of each directory field among the file's own, found by name in
// any letter case.
QList<int> columnsOf(const QStringList &names)
{
    QList<int> columns;
    QStringList missing;
    for (const QString &field : PostalCodeFields()) {
        int at = -1;
        for (int i = 0; i < names.size() && at < 0; ++i)
            if (names[i].compare(field, Qt::CaseInsensitive) == 0)
                at = i;
        // The search goes on after a miss so that the message can name every missing field; the -1
        // added below never reaches a caller, because the function then throws.
        if (at < 0)
            missing << field;
        columns << at;
    }
    if (!missing.isEmpty())
        throw PostalDirectoryError(missingFields(missing));
    return columns;
}

// --- Paradox tables, through pxlib ---

struct ParadoxErrors {
    QString first;
};

void recordError(pxdoc_t *, int level, const char *message, void *data)
{
    auto *errors = static_cast<ParadoxErrors *>(data);
    // Keeps the first error only and does not throw, since the caller is C code; readParadox looks
    // at it after the walk.
    if (level != PX_Warning && errors->first.isEmpty())
        errors->first = QString::fromLocal8Bit(message);
}

QList<PostalRow> readParadox(const QByteArray &data)
{
    // Declared before the document, so it is destroyed after it and the pointer handed to pxlib
    // stays valid even while the table is being closed.
    ParadoxErrors errors;
    // The bytes are read in place: the stream outlives the table.
    std::unique_ptr<FILE, int (*)(FILE *)> stream(
        fmemopen(const_cast<char *>(data.constData()), std::size_t(data.size()), "rb"), fclose);
    const auto closeTable = [](pxdoc_t *d) {
        PX_close(d);
        PX_delete(d);
    };
    std::unique_ptr<pxdoc_t, decltype(closeTable)> doc(PX_new3(recordError, nullptr, nullptr, nullptr, &errors),
                                                       closeTable);
    if (!doc || !stream)
        throw PostalDirectoryError(Damaged);
    if (PX_open_fp(doc.get(), stream.get()) < 0)
        throw PostalDirectoryError(Damaged);
    const pxhead_t *head = doc->px_head;
    if (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB)
        throw PostalDirectoryError(NotADirectory);
    // Every block the header counts must be there: a cut-off download is short.
    const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
    // Computed in 64 bits so that large counts do not overflow. A header of 2048 bytes and 10
    // blocks of 2 KB need 22528 bytes; a shorter file is refused.
    if (data.size() < head->px_headersize + qint64(head->px_fileblocks) * blockSize)
        throw PostalDirectoryError(Damaged);

    QStringList names;
    for (int i = 0; i < head->px_numfields; ++i)
        names << QString::fromLatin1(head->px_fields[i].px_fname);
    const QList<int> columns = columnsOf(names);
    QList<int> offsets;
    int offset = 0;
    for (int i = 0; i < head->px_numfields; ++i) {
        // A field starts where the lengths before it end: lengths 10, 20 and 5 give offsets 0, 10
        // and 30.
        offsets << offset;
        offset += head->px_fields[i].px_flen;
    }
    // The walk below copies raw bytes as text, which fits alpha fields only; a field with the
    // right name but another type is reported as missing.
    for (int c : columns)
        if (head->px_fields[c].px_ftype != pxfAlpha)
            throw PostalDirectoryError(missingFields({QString::fromLatin1(head->px_fields[c].px_fname)}));

    // The walk reads the bytes directly, so encrypted data would come out as nonsense. The record
    // size is a divisor below, and a block must be larger than its 6-byte head.
    if (head->px_encryption != 0 || head->px_recordsize <= 0 || blockSize <= 6)
        throw PostalDirectoryError(Damaged);

    // pxlib finds a record by walking the blocks from the first each time;
    // the records are read here in one walk along the block chain instead.
    // A block: next and previous block numbers, the offset of its last
    // record (negative when empty), then the records.
    const auto u16 = [&](qint64 at) { return int(quint8(data[at])) | int(quint8(data[at + 1])) << 8; };
    const int recordSize = head->px_recordsize;
    QList<PostalRow> rows;
    rows.reserve(head->px_numrecords);
    unsigned block = head->px_firstblock;
    // Block numbers start at 1 and 0 ends the chain. Counting the blocks walked stops a damaged
    // chain that links back to itself and would otherwise never end.
    for (unsigned walked = 0; block != 0 && head->px_numrecords > 0; ++walked) {
        const qint64 at = head->px_headersize + qint64(block - 1) * blockSize;
        if (walked >= head->px_fileblocks || block > head->px_fileblocks || at + blockSize > data.size())
            throw PostalDirectoryError(Damaged);
        // The two bytes are read low byte first and then taken as signed, so 0xFFFF becomes -1 and
        // marks an empty block.
        const int lastOffset = qint16(u16(at + 4));
        // The offset points at the start of the last record, hence the added 1: with records of 50
        // bytes, offset 150 means 4 records and offset 0 means 1.
        const int count = lastOffset < 0 ? 0 : lastOffset / recordSize + 1;
        // Must come before the records are read, or a damaged offset would lead the loop beyond
        // the block.
        if (6 + qint64(count) * recordSize > blockSize)
            throw PostalDirectoryError(Damaged);
        for (int r = 0; r < count; ++r) {
            const char *record = data.constData() + at + 6 + qint64(r) * recordSize;
            PostalRow row;
            for (int f = 0; f < columns.size(); ++f) {
                const pxfield_t &field = head->px_fields[columns[f]];
                const char *text = record + offsets[columns[f]];
                // Alpha fields are NUL-padded bytes of the table's code page (949).
                row[f] = fromCp949(QByteArray(text, int(qstrnlen(text, uint(field.px_flen)))));
            }
            rows.append(std::move(row));
        }
        block = unsigned(u16(at));
    }
    // A chain that ends too early passes the checks inside the loop; comparing with the header's
    // record count catches it.
    if (rows.size() != head->px_numrecords || !errors.first.isEmpty())
        throw PostalDirectoryError(Damaged);
    return rows;
}

// --- SQLite files ---

QList<PostalRow> readSqlite(const QByteArray &data)
{
    // The driver reads files only: the bytes go to a private temporary file.
    QTemporaryFile file;
    // The flush is needed because SQLite opens the file by name and would not see bytes still in
    // this object's buffer.
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        throw PostalDirectoryError(QStringLiteral("받은 우편번호 자료를 임시 파일에 쓸 수 없습니다."));
    // A unique name is needed because addDatabase replaces an existing connection of the same
    // name.
    const QString connection = QStringLiteral("postal-directory-") + QUuid::createUuid().toString(QUuid::Id128);
    QList<PostalRow> rows;
    QString failure;
    {
        // The inner block makes the database handle and its queries go away before removeDatabase,
        // which needs them gone. Errors are therefore caught inside, carried out as text and
        // thrown again after the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file.fileName());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            if (!db.open())
                throw PostalDirectoryError(Damaged);
            QSqlQuery check(db);
            // quick_check answers a sound file with the single row "ok"; any other answer
            // describes damage.
            if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
                || check.value(0).toString() != QLatin1String("ok"))
                throw PostalDirectoryError(Damaged);
            const QSqlRecord shape = db.record(QStringLiteral("Zipcode"));
            if (shape.isEmpty())
                throw PostalDirectoryError(NotADirectory);
            QStringList names;
            for (int i = 0; i < shape.count(); ++i)
                names << shape.fieldName(i);
            const QList<int> columns = columnsOf(names);
            QStringList selected;
            // Uses the file's own spelling of each name, in the order of PostalCodeFields, so
            // result column f is row text f.
            for (int c : columns)
                selected << QLatin1Char('"') + names[c] + QLatin1Char('"');
            QSqlQuery q(db);
            // Spares the driver from caching rows already read, which matters for a whole
            // directory.
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT %1 FROM Zipcode").arg(selected.join(QLatin1Char(',')))))
                throw PostalDirectoryError(Damaged);
            while (q.next()) {
                PostalRow row;
                for (int f = 0; f < int(row.size()); ++f)
                    row[f] = q.value(f).toString();
                rows.append(std::move(row));
            }
            // next() gives false at the end of the rows and also on an error; only lastError tells
            // a complete read from a broken one.
            if (q.lastError().isValid())
                throw PostalDirectoryError(Damaged);
        } catch (const PostalDirectoryError &e) {
            failure = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw PostalDirectoryError(failure);
    return rows;
}

} // namespace

QList<PostalRow> ReadPostalDirectory(const QByteArray &data)
{
    if (data.isEmpty())
        throw PostalDirectoryError(NoRows);
    // Catches a web page delivered in place of the file. Leading blanks and letter case do not
    // matter, so a page starting with a line break and "<!DOCTYPE HTML>" is refused too.
    const QByteArray start = data.left(512).trimmed().toLower();
    if (start.startsWith('<') || start.contains("<html"))
        throw PostalDirectoryError(NotADirectory);
    QList<PostalRow> rows;
    // The literal keeps its embedded NUL, so all 16 bytes of the SQLite signature are compared.
    if (data.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        rows = readSqlite(data);
    else if (data.size() >= 0x78)
        rows = readParadox(data);
    else
        throw PostalDirectoryError(NotADirectory);
    if (rows.isEmpty())
        throw PostalDirectoryError(NoRows);
    return rows;
}

bool MatchesSha256(const QByteArray &data, const QString &sha256)
{
    if (sha256.trimmed().isEmpty())
        return true;
    const QByteArray actual = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    // toHex writes lower-case digits, so the given hash is lowered before comparing.
    return actual == sha256.trimmed().toLower().toLatin1();
}

namespace {

// The table file put in place in step with the rows: written beside its
// place first, moved in just before the rows commit and moved back out when
// they do not, so the file and the rows change together or not at all.
class TableFileSwap {
public:
    TableFileSwap(const QString &path, const QByteArray &data)
        : m_path(path), m_incoming(path + QLatin1String(".download")),
          m_previous(path + QLatin1String(".previous"))
    {
        // Clears what an interrupted run may have left. Both helper names only add a suffix to the
        // path, so they lie in the same folder and the later moves are plain renames.
        QFile::remove(m_incoming);
        QFile file(m_incoming);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
            // Read before the file is removed, because remove() can replace the error.
            const QString reason = file.errorString();
            file.remove(); // no destructor runs for a constructor that throws
            refuse(reason);
        }
    }
    ~TableFileSwap()
    {
        if (m_kept)
            return;
        // Undoes the swap unless keep() was called: the new file goes and the previous one, if
        // there was one, returns to its name. If swapIn was never reached, only the incoming file
        // is deleted.
        if (m_swapped) {
            QFile::remove(m_path);
            if (m_hadPrevious)
                QFile::rename(m_previous, m_path);
        }
        QFile::remove(m_incoming);
    }
    TableFileSwap(const TableFileSwap &) = delete;
    TableFileSwap &operator=(const TableFileSwap &) = delete;

    void swapIn()
    {
        // QFile::rename does not overwrite, so a leftover backup would make the move below fail.
        QFile::remove(m_previous);
        const QFileInfo previous(m_path);
        if (previous.exists() && !previous.isFile())
            refuse(QStringLiteral("그 자리에 파일이 아닌 것이 있습니다."));
        m_hadPrevious = previous.exists();
        if (m_hadPrevious && !QFile::rename(m_path, m_previous))
            refuse(QStringLiteral("기존 파일을 옮길 수 없습니다."));
        // Set before the second rename: if that one fails, the old file has already been moved
        // away and the destructor must bring it back.
        m_swapped = true;
        if (!QFile::rename(m_incoming, m_path))
            refuse(QStringLiteral("새 파일을 제자리에 둘 수 없습니다."));
    }
    void keep()
    {
        // To be called only once the rows are committed, since from here on the destructor
        // restores nothing and the backup is gone.
        m_kept = true;
        QFile::remove(m_previous);
    }

private:
    [[noreturn]] void refuse(const QString &reason)
    {
        throw PostalDirectoryError(
            QStringLiteral("받은 우편번호 파일을 저장할 수 없습니다. 기존 우편번호는 그대로 있습니다.\r\r%1\r\r%2")
                .arg(m_path, reason));
    }

    QString m_path, m_incoming, m_previous;
    bool m_hadPrevious = false;
    bool m_swapped = false;
    bool m_kept = false;
};

} // namespace

void ReplacePostalDirectory(QSqlDatabase db, const QList<PostalRow> &rows,
                            const std::function<void(int, int)> &progress,
                            const std::function<void()> &beforeCommit)
{
    const QStringList &fields = PostalCodeFields();
    QList<int> sizes;
    const TableDef *table = FindTable(QStringLiteral("Zipcode"));
    for (const QString &f : fields)
        sizes << table->field(f)->size;

    Transaction tx(db);
    Exec(db, QStringLiteral("DELETE FROM Zipcode"));
    QSqlQuery insert(db);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO Zipcode (%1) VALUES (%2)")
                .arg(fields.join(QLatin1Char(',')), QStringList(fields.size(), QStringLiteral("?")).join(','))))
        throw StoreError(insert.lastError());
    for (int r = 0; r < rows.size(); ++r) {
        for (int f = 0; f < fields.size(); ++f) {
            // A character counts as two bytes at most, so with a size of 20 a text of 10
            // characters is bound as it is and one of 11 goes through cutToBytes.
            const QString &text = rows[r][f];
            // Most texts are short enough as they are; only long ones are measured.
            insert.bindValue(f, text.size() * 2 <= sizes[f] ? text : cutToBytes(text, sizes[f]));
        }
        if (!insert.exec())
            throw StoreError(insert.lastError());
        // 12000 rows report 5000 and 10000 here and 12000 after the commit.
        if (progress && (r + 1) % 5000 == 0)
            progress(r + 1, int(rows.size()));
    }
    // Kept as the last step before the commit, so that little can still fail after the file has
    // been moved; an exception from it skips the commit.
    if (beforeCommit)
        beforeCommit();
    tx.commit();
    if (progress)
        progress(int(rows.size()), int(rows.size()));
}

int InstallPostalDirectory(QSqlDatabase db, const QByteArray &data, const QString &sha256,
                           const QString &tableFile, const std::function<void(int, int)> &progress)
{
    if (!MatchesSha256(data, sha256))
        throw PostalDirectoryError(QStringLiteral("받은 우편번호 자료를 확인할 수 없습니다.\r\r"
                                                  "파일이 손상되었거나 변경되었습니다."));
    const QList<PostalRow> rows = ReadPostalDirectory(data);
    // Lives outside the transaction, so on failure its destructor puts the old file back after
    // ReplacePostalDirectory has been left. Writing the incoming file now lets a full disk show
    // before any row is deleted.
    std::optional<TableFileSwap> file;
    if (!tableFile.isEmpty())
        file.emplace(tableFile, data);
    ReplacePostalDirectory(db, rows, progress, [&] {
        if (file)
            file->swapIn();
    });
    if (file)
        file->keep();
    return int(rows.size());
}

} // namespace kivotra
