#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kivotra::test {

// Writes a Paradox table file (with pxlib) of alpha fields of the given
// names and byte sizes, its texts in code page 949, and gives its bytes.
QByteArray ParadoxTable(const QList<std::pair<QString, int>> &fields, const QList<QStringList> &rows);

} // namespace kivotra::test
