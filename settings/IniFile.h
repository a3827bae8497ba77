#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace kivotra {

// A plain INI file (sections in brackets, key=value lines), UTF-8 and readable
// by a person, Korean section names included. The file is read and split once
// per change (size, inode and times tell a change), not once per key, so an
// edit by hand or by another program is seen at the next read. A file over
// MaxBytes is not read at all: every reader gets its default, no writer
// touches it, and tooLarge() lets the program say so. Lines the parser
// does not understand are written back byte for byte, so a damaged file is
// never destroyed by a later write. Sections and keys match case-insensitively.
class IniFile {
public:
    explicit IniFile(QString path);

    static constexpr qint64 MaxBytes = 1024 * 1024;

    const QString &path() const { return m_path; }
    bool exists() const;
    bool tooLarge() const;
    // Every line is blank, a comment, a section header or a key=value
    // assignment, in UTF-8 without control characters, and the file is not
    // too large to read. A file the program must not guess at (the alias
    // registry) is refused unless it is.
    bool wellFormed() const;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool hasSection(const QString &section) const;
    QStringList sectionNames() const;
    // Keys and values of one section, in file order.
    QList<std::pair<QString, QString>> readSection(const QString &section) const;

    // Writers create the file when it is missing; false when it cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one write; other keys of the section stay.
    bool writeValues(const QString &section, const QList<std::pair<QString, QString>> &values);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

private:
    QList<QByteArray> loadLines() const;
    bool saveLines(const QList<QByteArray> &lines) const;

    QString m_path;
};

} // namespace kivotra
