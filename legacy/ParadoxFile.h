#pragma once

#include "foundation/OperationError.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kivotra {

// Data of the older program that cannot be imported; message() names the
// file and says what is wrong with it.
class LegacyDataError : public InputRefused {
public:
    using InputRefused::InputRefused;
};

// Field types of a Paradox table, as its header gives them.
enum class ParadoxType : quint8 {
    Alpha = 0x01,
    Long = 0x04,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    AutoInc = 0x16,
};

struct ParadoxField {
    QString name;
    quint8 type = 0; // a ParadoxType, or another type the header names
    int length = 0;  // bytes in the record
    int offset = 0;  // from the start of the record
};

// One table file (.DB) of the older program, level 7. The header is read
// with pxlib; the records are read here, one block at a time along the
// block chain, honouring each block's own count of used rows (the rows past
// it are deleted ones). Opening checks that the file is a table, that it
// holds every block its header counts and that the blocks hold the rows the
// header counts, so a damaged file is refused before anything is read.
class ParadoxFile {
public:
    explicit ParadoxFile(const QString &path); // throws LegacyDataError

    QString path() const { return m_path; }
    QString fileName() const;
    const QList<ParadoxField> &fields() const { return m_fields; }
    // The field of that name in any letter case; -1 when there is none.
    int indexOf(const QString &name) const;
    bool hasMemoFields() const;
    int codePage() const { return m_codePage; }
    qint64 recordCount() const { return m_records; }
    // The last auto-increment number the engine handed out.
    qint64 lastAutoIncrement() const { return m_lastAutoIncrement; }

    // Calls visit with each record's bytes, in the order of the block chain.
    // Throws LegacyDataError when the file changed under the reader.
    void forEachRecord(const std::function<void(const char *record)> &visit) const;

private:
    // A data block: where it starts, and the rows it holds.
    struct Block {
        qint64 at;
        int rows;
    };
    // Calls visit with each data block in chain order.
    void walkBlocks(QFile &file, const std::function<void(const Block &)> &visit) const;

    QString m_path;
    QList<ParadoxField> m_fields;
    int m_codePage = 0;
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    qint64 m_records = 0;
    qint64 m_lastAutoIncrement = 0;
    unsigned m_firstBlock = 0;
    unsigned m_fileBlocks = 0;
};

// The memo file (.MB) beside a table: 4 KB blocks holding the memos whose
// record holds only their first bytes, one memo per block of type 2 or
// several small ones in a sub-allocated block of type 3.
class ParadoxMemoFile {
public:
    explicit ParadoxMemoFile(const QString &path); // throws LegacyDataError

    // The whole memo of a memo field of a record (its bytes and length);
    // a null array when the field is blank. Throws LegacyDataError when the
    // memo file does not hold what the record points at.
    QByteArray memo(const char *field, int length) const;

private:
    QByteArray read(qint64 at, qint64 size) const;

    QString m_path;
    mutable QFile m_file;
};

// Values of a field's bytes in a record, blank when every byte is 0.
QByteArray ParadoxAlpha(const char *field, int length); // up to the first NUL
std::optional<qint32> ParadoxLong(const char *field);
std::optional<double> ParadoxNumber(const char *field);
std::optional<bool> ParadoxLogical(const char *field);

} // namespace kivotra
