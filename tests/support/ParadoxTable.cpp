#include "support/ParadoxTable.h"

#include "text/Cp949.h"

#include <QFile>
#include <QTemporaryDir>
// pxlib's header declares its C functions without a C++ guard.
extern "C" {
#include <paradox.h>
}

namespace kivotra::test {

QByteArray ParadoxTable(const QList<std::pair<QString, int>> &fields, const QList<QStringList> &rows)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("Zipcode.DB")).toLocal8Bit();
    pxdoc_t *doc = PX_new();
    // pxlib takes the field list over and frees it with the document.
    auto *defs = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
    QList<QByteArray> names;
    for (int i = 0; i < fields.size(); ++i) {
        names << fields[i].first.toLatin1();
        defs[i].px_fname = static_cast<char *>(doc->malloc(doc, names[i].size() + 1, "name"));
        qstrcpy(defs[i].px_fname, names[i].constData());
        defs[i].px_ftype = pxfAlpha;
        defs[i].px_flen = fields[i].second;
        defs[i].px_fdc = 0;
    }
    if (PX_create_file(doc, defs, int(fields.size()), path.constData(), pxfFileTypNonIndexDB) < 0)
        qFatal("cannot create the Paradox table");
    PX_set_parameter(doc, "codepage", "949");
    int recordSize = 0;
    for (const auto &f : fields)
        recordSize += f.second;
    for (const QStringList &row : rows) {
        QByteArray record(recordSize, '\0');
        int offset = 0;
        for (int i = 0; i < fields.size(); ++i) {
            QByteArray text = toCp949(row.value(i));
            memcpy(record.data() + offset, text.constData(),
                   size_t(qMin<qsizetype>(text.size(), fields[i].second)));
            offset += fields[i].second;
        }
        if (PX_put_record(doc, record.data()) < 0)
            qFatal("cannot write a Paradox record");
    }
    PX_close(doc);
    PX_delete(doc);
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the Paradox table back");
    return file.readAll();
}

} // namespace kivotra::test
