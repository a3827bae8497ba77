/*
 * Reads exported files back for the tests, taking one member out of a zip archive through libzip
 * and splitting CSV text with a small state machine that knows only whether it is inside quotes.
 */
#include "support/ExportReadBack.h"

#include <QFile>
#include <zip.h>

namespace kivotra::test {

QByteArray zipEntry(const QString &archive, const char *name)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(zip, name, 0)) {
            out.resize(qsizetype(st.size));
            // zip_fread returns the bytes read or -1, so a failed read ends as an empty array and
            // a short one is trimmed.
            out.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(f, out.data(), st.size))));
            zip_fclose(f);
        }
    }
    zip_close(zip);
    return out;
}

QList<QStringList> readCsv(const QString &text)
{
    // Starts with one empty record, so records.last() is valid from the first character.
    QList<QStringList> records{{}};
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one: "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.last().append(field), field.clear();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')) {
            records.last().append(field), field.clear();
            records.append(QStringList());
            i += c == '\r' ? 1 : 0;
        } else {
            field += c;
        }
    }
    // A line break opens the next record at once, which leaves an empty one after the final break.
    if (records.last().isEmpty())
        records.removeLast();
    return records;
}

} // namespace kivotra::test
