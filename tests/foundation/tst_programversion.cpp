/*
 * Checks that the version text is four decimal numbers joined by dots and equals KIVOTRA_VERSION,
 * the macro this test is compiled with.
 */
#include "foundation/ProgramVersion.h"

#include <QRegularExpression>
#include <QTest>

class TstProgramVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fourNumbersOfTheBuild()
    {
        const QString v = kivotra::GetFileVersionText();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(v).hasMatch(),
                 qPrintable(v));
        QCOMPARE(v, QStringLiteral(KIVOTRA_VERSION));
    }
};

QTEST_GUILESS_MAIN(TstProgramVersion)
#include "tst_programversion.moc"
