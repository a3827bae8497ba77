/*
 * Types through a two-box record form and checks where the focus goes, which button gets pressed
 * and whether the dialog stays open. Each test starts in a new dialog with the focus in the first
 * box, and keys go to whatever widget has the focus at that moment, so one wrong step shows up in
 * the next.
 */
#include "widgets/WidgetEntryForm.h"

#include "support/WidgetInput.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The keys of the shared record form, as a cashier types through it.
class TstEntryKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<QDialog> dialog;
    // Both boxes belong to the dialog and are gone once cleanup resets it.
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    // Counts how often the form ran its apply action.
    int applied = 0;

    QWidget *focused() const { return QApplication::focusWidget(); }
    void press(int key) { QTest::keyClick(focused(), Qt::Key(key)); }

private Q_SLOTS:
    void init()
    {
        applied = 0;
        dialog = std::make_unique<QDialog>();
        auto *form = new EntryForm(*dialog);
        first = form->addBox("계정내용", "edtFirst", {}, "Gaejung", "GaejungName");
        second = form->addBox("비고", "edtSecond", {}, "Gaejung", "GaejungName");
        // The action only counts and does not close the dialog, which is why the btnOk rows expect
        // it to be still open.
        form->finish({first, second}, [this] { ++applied; });
        dialog->show();
        QVERIFY(takeKeyboard(*dialog));
        first->setFocus();
    }
    void cleanup() { dialog.reset(); }

    // Enter moves through the boxes and presses the button it reaches; Tab
    // reaches the other button, which Enter presses too.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("applied");
        QTest::addColumn<bool>("open");
        const int enter = Qt::Key_Return;
        // The first Enter goes to the second box, the next to btnOk, and the third presses it.
        QTest::newRow("확인 reached by Enter") << QList<int>{enter, enter, enter} << "btnOk" << 1 << true;
        QTest::newRow("확인 reached by Down")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, enter} << "btnOk" << 1 << true;
        QTest::newRow("취소 reached by Tab")
            << QList<int>{enter, enter, Qt::Key_Tab, enter} << "btnCancel" << 0 << false;
        QTest::newRow("keypad Enter on 확인") << QList<int>{enter, enter, Qt::Key_Enter} << "btnOk" << 1 << true;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, button);
        QFETCH(int, applied);
        QFETCH(bool, open);
        // Sends all keys but the last, so the focus can be checked before the last one presses the
        // button.
        for (int i = 0; i + 1 < keys.size(); ++i)
            press(keys[i]);
        QCOMPARE(focused()->objectName(), button);
        press(keys.last());
        // The fetched value hides the member of the same name, so the member needs this->.
        QCOMPARE(this->applied, applied);
        QCOMPARE(dialog->isVisible(), open);
        // Enter in a box still moves on and presses nothing.
        if (open) {
            first->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(focused(), second);
            QCOMPARE(this->applied, applied);
        }
    }

    // The button the keys reach shows that it has the focus.
    void theButtonReachedByEnterShowsItsFocusFrame()
    {
        auto *ok = child<QPushButton>(*dialog, "btnOk");
        // Taken while the first box has the focus, to compare with the picture after two Enters
        // have reached the button.
        const QImage unfocused = ok->grab().toImage();
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(focused(), ok);
        QVERIFY(ok->grab().toImage() != unfocused);
    }
};

QTEST_MAIN(TstEntryKeys)
#include "tst_entrykeys.moc"
