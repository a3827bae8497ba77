/*
 * Reads and writes settings files as lists of raw lines, so comments, blank lines and unknown
 * entries survive a write. Each read goes through loadLines, which reuses the split lines from a
 * cache shared by all IniFile objects while the file's stamp is unchanged. Writes change a copy of
 * those lines, replace the file through saveLines and drop the cached copy. Section and key names
 * match in any letter case.
 */
#include "settings/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace kivotra {

namespace {

// The section name when the line is a section header.
bool sectionOf(const QByteArray &line, QString *name)
{
    const QByteArray t = line.trimmed();
    // The length is tested first because front() and back() need a non-empty array. "[ Printer ]"
    // gives "Printer".
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    *name = QString::fromUtf8(t.mid(1, t.size() - 2)).trimmed();
    return true;
}

// Key and value when the line is an assignment.
bool entryOf(const QByteArray &line, QString *key, QString *value)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.front() == ';' || t.front() == '#')
        return false;
    // The first '=' divides the line, so "path=a=b" has the value "a=b". A line starting with '='
    // has no key and is no assignment.
    const int eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    *key = QString::fromUtf8(t.left(eq)).trimmed();
    if (value)
        *value = QString::fromUtf8(t.mid(eq + 1)).trimmed();
    return true;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Values are single lines: a line break would split the entry.
QByteArray oneLine(const QString &value)
{
    // Each break character becomes one space, so a "\r\n" leaves two; reading does not bring the
    // break back.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.toUtf8();
}

// What identifies one version of a file: a write through QSaveFile gives a
// new inode, an edit in place a new modification or change time.
struct Stamp {
    qint64 size = -1;
    quint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const Stamp &) const = default;
};

// None for a missing path and for anything but a regular file, such as a directory. Times are
// joined into nanoseconds: 2 s and 5 ns give 2000000005.
std::optional<Stamp> stampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{st.st_size, static_cast<quint64>(st.st_ino),
                 qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                 qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Each settings file is read and split once per change, however many keys
// the program reads from it.
struct Parsed {
    Stamp stamp;
    QList<QByteArray> lines;
};
// Guards cache(). It is not recursive, so loadLines must not be called while it is held.
QMutex cacheLock;
QHash<QString, Parsed> &cache()
{
    static QHash<QString, Parsed> parsed;
    return parsed;
}

QList<QByteArray> splitLines(QByteArray all)
{
    // A byte order mark left in place would keep a header on the first line from starting with
    // '['.
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    QList<QByteArray> lines = all.split('\n');
    // The final line break yields an empty last piece: "a\nb\n" splits into three, of which two
    // are lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // Saving ends lines with "\n" alone, so a file with "\r\n" endings changes to that on its
    // first write.
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool IniFile::tooLarge() const
{
    const std::optional<Stamp> stamp = stampOf(m_path);
    // A missing file is not too large, which lets saveLines create it.
    return stamp && stamp->size > MaxBytes;
}

// Accepts blank lines, comments, headers and assignments in valid UTF-8. A missing file has no
// lines and passes.
bool IniFile::wellFormed() const
{
    if (tooLarge())
        return false;
    const QList<QByteArray> lines = loadLines();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name, key;
    for (const QByteArray &line : lines) {
        (void)utf8.decode(line);
        if (utf8.hasError())
            return false;
        // The cast matters where char is signed: the bytes of Hangul text would be negative and
        // count as control characters. Tabs are allowed.
        for (const char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return false;
        const QByteArray t = line.trimmed();
        if (!t.isEmpty() && t.front() != ';' && t.front() != '#' && !sectionOf(line, &name)
            && !entryOf(line, &key, nullptr))
            return false;
    }
    return true;
}

QList<QByteArray> IniFile::loadLines() const
{
    const std::optional<Stamp> stamp = stampOf(m_path);
    const QMutexLocker locker(&cacheLock);
    if (!stamp || stamp->size > MaxBytes) {
        cache().remove(m_path);
        return {};
    }
    // The returned list shares its data until changed, so writeValues can edit its copy without
    // touching the cache.
    if (const auto hit = cache().constFind(m_path); hit != cache().cend() && hit->stamp == *stamp)
        return hit->lines;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file may have changed between the stamp and the read: the stamp of
    // the file as read is what the cache keeps.
    QList<QByteArray> lines = splitLines(f.read(MaxBytes + 1));
    const std::optional<Stamp> after = stampOf(m_path);
    // If the file changed during the read, the lines are returned but not kept, and the next call
    // reads again.
    if (after == stamp)
        cache().insert(m_path, {*stamp, lines});
    return lines;
}

bool IniFile::saveLines(const QList<QByteArray> &lines) const
{
    // A file too large to read is not overwritten with what little was read.
    if (tooLarge())
        return false;
    // QSaveFile writes to a temporary file and replaces the old one in commit(). A failed write
    // makes commit() fail, so the single writes need no check and the old file stays.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &l : lines) {
        f.write(l);
        f.write("\n");
    }
    const bool saved = f.commit();
    const QMutexLocker locker(&cacheLock);
    cache().remove(m_path);
    return saved;
}

// Sections that repeat a name are read as one, and repeated keys are all returned in file order.
QList<std::pair<QString, QString>> IniFile::readSection(const QString &section) const
{
    QList<std::pair<QString, QString>> out;
    bool inside = false;
    QString name, key, value;
    for (const QByteArray &line : loadLines()) {
        if (sectionOf(line, &name))
            inside = same(name, section);
        else if (inside && entryOf(line, &key, &value))
            out.append({key, value});
    }
    return out;
}

bool IniFile::hasSection(const QString &section) const
{
    QString name;
    for (const QByteArray &line : loadLines())
        if (sectionOf(line, &name) && same(name, section))
            return true;
    return false;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    QString name;
    for (const QByteArray &line : loadLines())
        if (sectionOf(line, &name))
            names << name;
    return names;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    // The first matching key wins. An entry "key=" gives its empty value, not def.
    for (const auto &[k, v] : readSection(section))
        if (same(k, key))
            return v;
    return def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    // Text that is not a whole number in int range, such as "1.5" or "99999999999", gives def.
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any number but 0 is true; the word "true" is no number and gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeValues(section, {{key, value}});
}

bool IniFile::writeValues(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    QList<QByteArray> lines = loadLines();

    int sectionStart = -1; // index of the header of the wanted section
    int sectionEnd = -1;   // one past its last assignment line
    QString name, k;
    QList<bool> written(values.size(), false);
    for (int i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i], &name)) {
            // Only the first section of that name is changed, the same one whose values readString
            // finds first.
            if (sectionStart >= 0)
                break;
            // Both marks start just below the header: with the header at index 3 they are 4, where
            // an empty section gets its first key.
            if (same(name, section))
                sectionStart = sectionEnd = i + 1;
        } else if (sectionStart >= 0 && entryOf(lines[i], &k, nullptr)) {
            // Every repeat of a key within the section is rewritten, in the caller's spelling of
            // the name.
            for (int v = 0; v < values.size(); ++v)
                if (same(k, values[v].first)) {
                    lines[i] = values[v].first.toUtf8() + '=' + oneLine(values[v].second);
                    written[v] = true;
                }
            // New keys go after the last assignment, ahead of blank lines or comments that close
            // the section.
            sectionEnd = i + 1;
        }
    }
    if (sectionStart < 0) {
        // A blank line sets a new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section.toUtf8() + ']');
        sectionEnd = lines.size();
    }
    // Moving sectionEnd along keeps the caller's order: from 5, two new keys land at 5 and 6.
    for (int v = 0; v < values.size(); ++v)
        if (!written[v])
            lines.insert(sectionEnd++, values[v].first.toUtf8() + '=' + oneLine(values[v].second));
    return saveLines(lines);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeInteger(section, key, value ? 1 : 0);
}

} // namespace kivotra
