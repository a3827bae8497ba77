/*
 * Checks that ActiveFormIsNot compares a name with the object name of the active window, ignoring
 * case, and answers true when no window is active.
 */
#include "widgets/WidgetActive.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using kivotra::ActiveFormIsNot;

class TstWidgetActive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comparesTheActiveWindowByName()
    {
        // Has to come before any window is shown, or the case without an active window is not
        // tested.
        QVERIFY(!QApplication::activeWindow());
        QVERIFY(ActiveFormIsNot(QStringLiteral("FrmMain"))); // nothing active

        QWidget main, sales;
        main.setObjectName(QStringLiteral("FrmMain"));
        sales.setObjectName(QStringLiteral("FrmSales"));
        main.show();
        sales.show();

        QApplication::setActiveWindow(&main);
        // Activation can arrive through the event loop, so the test waits for it before asking.
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        QVERIFY(!ActiveFormIsNot(QStringLiteral("frmmain")));
        QVERIFY(!ActiveFormIsNot(QStringLiteral("FRMMAIN")));
        QVERIFY(ActiveFormIsNot(QStringLiteral("FrmSales")));

        QApplication::setActiveWindow(&sales);
        QTRY_COMPARE(QApplication::activeWindow(), &sales);
        QVERIFY(ActiveFormIsNot(QStringLiteral("FrmMain")));
        QVERIFY(!ActiveFormIsNot(QStringLiteral("frmsales")));
    }
};

QTEST_MAIN(TstWidgetActive)
#include "tst_widgetactive.moc"
