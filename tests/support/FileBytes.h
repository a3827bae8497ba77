#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace kivotra::test {

// A file's whole content; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file anew with these bytes; a file that cannot be written fails the test.
inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), qint64(data.size()));
}

} // namespace kivotra::test
