#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivotra::test {

// One member of a zip archive, such as a workbook's sheet; empty when the
// archive or the member cannot be read.
QByteArray zipEntry(const QString &archive, const char *name);

// CSV text read back as RFC 4180 has it: quoted fields may hold separators,
// quotes and line breaks; records end in CR LF (or in LF alone, as
// LibreOffice writes them).
QList<QStringList> readCsv(const QString &text);

} // namespace kivotra::test
