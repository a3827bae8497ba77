/*
 * Writes Paradox tables through pxlib and then patches by hand what the library leaves out.
 * WriteParadoxTable builds the field list, creates the table and, for memo columns, its .MB file,
 * and sends each row through one reused record buffer. Only after pxlib has closed the table does
 * it reopen the file to set header fields and take rows off the end. ParadoxTable wraps this for
 * alpha-only tables, going through a temporary folder to give the file's bytes. A failure detected
 * here ends the process through qFatal, so callers get no error to check.
 */
#include "support/ParadoxTable.h"

#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
// pxlib's header declares its C functions without a C++ guard.
extern "C" {
#include <paradox.h>
}

namespace kivotra::test {

namespace {

// A byte array passes through unchanged, so a test can store bytes that no text would encode to.
QByteArray bytesOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : toCp949(value.toString());
}

void putValue(pxdoc_t *doc, char *field, const PxColumn &column, const QVariant &value)
{
    if (value.isNull())
        return; // a blank field is all zero bytes
    switch (column.type) {
    case PxType::Alpha: {
        const QByteArray text = bytesOf(value);
        // The next column's bytes follow directly, so a longer text would run into them. A text
        // that just fills the field is allowed, and a shorter one keeps the record's zeros behind
        // it.
        if (text.size() > column.length)
            qFatal("text longer than its Paradox field");
        memcpy(field, text.constData(), size_t(text.size()));
        break;
    }
    case PxType::Memo: {
        QByteArray text = bytesOf(value);
        // An empty memo gets no blob and leaves the field all zeros, the same as a null one.
        if (!text.isEmpty() && PX_put_data_blob(doc, field, column.length, text.data(), int(text.size())) < 0)
            qFatal("cannot write a Paradox memo");
        break;
    }
    // The widths 4, 8 and 1 are fixed here whatever column.length says; a column must declare the
    // same length, or the columns after it land at wrong offsets.
    case PxType::Long:
    case PxType::AutoInc: PX_put_data_long(doc, field, 4, value.toInt()); break;
    case PxType::Number: PX_put_data_double(doc, field, 8, value.toDouble()); break;
    case PxType::Logical: PX_put_data_byte(doc, field, 1, value.toBool() ? 1 : 0); break;
    }
}

template <typename T> T readAt(QFile &file, qint64 at)
{
    char bytes[sizeof(T)];
    if (!file.seek(at) || file.read(bytes, sizeof bytes) != qint64(sizeof bytes))
        qFatal("cannot read the Paradox table back");
    return qFromLittleEndian<T>(bytes);
}

template <typename T> void writeAt(QFile &file, qint64 at, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    if (!file.seek(at) || file.write(bytes, sizeof bytes) != qint64(sizeof bytes))
        qFatal("cannot patch the Paradox table");
}

// Rows are not deleted through pxlib, which fails on tables with memos: the
// last block's count of used rows is lowered instead, the rows' bytes left
// where they are, and the header counts the rows that remain.
void dropLastRows(QFile &file, int recordSize, int rows)
{
    const auto headerSize = readAt<quint16>(file, 2);
    const int blockSize = readAt<quint8>(file, 5) * 1024;
    const auto lastBlock = readAt<quint16>(file, 0x10);
    // Blocks are numbered from 1 and start right after the header: with a 2048-byte header and
    // 4096-byte blocks, block 3 starts at 2048 + 2 * 4096 = 10240.
    const qint64 block = headerSize + qint64(lastBlock - 1) * blockSize;
    // This value counts bytes, not rows: with 20-byte records, 80 becomes 40 when two rows go,
    // while dropping five would give -20 and stop the program.
    const int last = readAt<qint16>(file, block + 4) - rows * recordSize;
    if (last < 0)
        qFatal("deleted rows must stay in the last block");
    writeAt<qint16>(file, block + 4, qint16(last));
    writeAt<quint32>(file, 6, readAt<quint32>(file, 6) - quint32(rows));
}

} // namespace

void WriteParadoxTable(const QString &path, const PxTable &table)
{
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    pxdoc_t *doc = PX_new();
    // pxlib takes the field list over and frees it with the document.
    auto *defs = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * table.columns.size(), "fields"));
    int recordSize = 0;
    bool memo = false;
    for (int i = 0; i < table.columns.size(); ++i) {
        const PxColumn &c = table.columns[i];
        const QByteArray fieldName = c.name.toLatin1();
        // The extra byte is for the terminating zero that qstrcpy writes.
        defs[i].px_fname = static_cast<char *>(doc->malloc(doc, size_t(fieldName.size()) + 1, "name"));
        qstrcpy(defs[i].px_fname, fieldName.constData());
        defs[i].px_ftype = char(c.type);
        defs[i].px_flen = c.length;
        defs[i].px_fdc = 0;
        recordSize += c.length;
        memo = memo || c.type == PxType::Memo;
    }
    if (PX_create_file(doc, defs, int(table.columns.size()), name.constData(), pxfFileTypIndexDB) < 0)
        qFatal("cannot create the Paradox table");
    pxblob_t *blob = nullptr;
    if (memo) {
        const QFileInfo info(path);
        const QByteArray memoName = QFile::encodeName(info.dir().filePath(info.completeBaseName() + ".MB"));
        QFile::remove(QFile::decodeName(memoName));
        blob = PX_new_blob(doc);
        if (PX_create_blob_file(blob, memoName.constData()) < 0)
            qFatal("cannot create the Paradox memo file");
        // putValue hands pxlib only the document, so the memo file must be attached to it before
        // the first row is put.
        doc->px_blob = blob;
    }
    QByteArray record(recordSize, '\0');
    const auto put = [&](const QVariantList &row) {
        // Blank fields and short texts rely on zeros being there already; without this the
        // previous row's bytes would show through.
        record.fill('\0');
        int offset = 0;
        for (int i = 0; i < table.columns.size(); ++i) {
            // A row shorter than the column list gives invalid values here, which count as null
            // and leave the remaining fields blank.
            putValue(doc, record.data() + offset, table.columns[i], row.value(i));
            offset += table.columns[i].length;
        }
        if (PX_put_record(doc, record.data()) < 0)
            qFatal("cannot write a Paradox record");
    };
    for (const QVariantList &row : table.rows)
        put(row);
    for (int r = 0; r < table.generatedRows; ++r)
        put(table.generate(r));
    // The pointer is cleared after the blob is deleted, so the document does not keep a freed blob
    // while it is closed.
    if (blob) {
        PX_close_blob(blob);
        PX_delete_blob(blob);
        doc->px_blob = nullptr;
    }
    PX_close(doc);
    PX_delete(doc);

    // pxlib writes neither the code page nor the counter it was given.
    QFile file(path);
    // ReadWrite keeps the rows just written, where WriteOnly alone would empty the file. pxlib has
    // closed the table by now and cannot write over the patches.
    if (!file.open(QIODevice::ReadWrite))
        qFatal("cannot reopen the Paradox table");
    writeAt<quint16>(file, 0x6A, quint16(table.codePage));
    writeAt<qint32>(file, 0x49, table.lastAutoIncrement);
    if (table.deletedRows > 0)
        dropLastRows(file, recordSize, table.deletedRows);
}

QByteArray ParadoxTable(const QList<std::pair<QString, int>> &fields, const QList<QStringList> &rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zipcode.DB"));
    PxTable table;
    for (const auto &[name, size] : fields)
        table.columns.append({name, PxType::Alpha, size});
    for (const QStringList &row : rows) {
        QVariantList values;
        // Texts longer than their field are cut, as the directory's maker did.
        for (int i = 0; i < fields.size(); ++i) {
            // The cut counts encoded bytes, not characters: two Hangul syllables take four bytes,
            // so a field of three keeps the first and half of the second. The result stays a byte
            // array so that putValue does not encode it again.
            const QByteArray text = toCp949(row.value(i)).left(fields[i].second);
            values << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        table.rows << values;
    }
    WriteParadoxTable(path, table);
    // The folder goes when this function returns, so the bytes are read out first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the Paradox table back");
    return file.readAll();
}

} // namespace kivotra::test
