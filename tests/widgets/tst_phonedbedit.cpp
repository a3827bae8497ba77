/*
 * Drives the phone edit box with simulated keys, setText and a clipboard paste, and compares the
 * text it shows after each step. Each test builds its own TPhoneDBEdit, so no text carries over
 * from one test to the next. Events go straight to the widget, which is never shown.
 */
#include "widgets/PhoneDbEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace kivotra;

class TstPhoneDbEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void punctuationAndLettersHaveNoEffect()
    {
        TPhoneDBEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("a-Z/:~!"));
        QCOMPARE(edit.text(), QString());
        QTest::keyClicks(&edit, QStringLiteral("029"));
        // The typed dash is dropped as well: the one in 02-9 comes from formatting, not from the
        // key.
        QTest::keyClicks(&edit, QStringLiteral("-x"));
        QCOMPARE(edit.text(), QStringLiteral("02-9"));
    }

    void typedDigitsAreDashedAsTheyCome()
    {
        TPhoneDBEdit edit;
        // Entry i is the text expected after i + 1 digits, so this list must stay as long as
        // digits. The last step moves a dash: 02-987-6543 becomes 02-9876-5432.
        const QStringList shown{"0",        "02",        "02-9",       "02-98",       "02-987",
                                "02-987-6", "02-987-65", "02-987-654", "02-987-6543", "02-9876-5432"};
        const QString digits = QStringLiteral("0298765432");
        for (int i = 0; i < digits.size(); ++i) {
            QTest::keyClick(&edit, digits[i].toLatin1());
            QCOMPARE(edit.text(), shown[i]);
            // A caret left behind when a dash goes in would put the next digit before the last
            // one.
            QCOMPARE(edit.cursorPosition(), edit.text().size());
        }
    }

    void backspaceOverADashReformats()
    {
        TPhoneDBEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("0298"));
        QCOMPARE(edit.text(), QStringLiteral("02-98"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("02-9"));
        // With the 9 gone nothing follows the area code, so its dash goes too.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("02"));
    }

    void hangulAndBlanksPass()
    {
        TPhoneDBEdit edit;
        // QTest types ASCII only; a Hangul key arrives as an event carrying its syllable.
        QKeyEvent hangul(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("집"));
        QApplication::sendEvent(&edit, &hangul);
        QTest::keyClick(&edit, Qt::Key_Space);
        QCOMPARE(edit.text(), QStringLiteral("집 "));
    }

    void loadedAndPastedTextIsDashed()
    {
        TPhoneDBEdit edit;
        QSignalSpy changes(&edit, &QLineEdit::textChanged);
        edit.setText(QStringLiteral("01098765432")); // as the form loads the record
        QCOMPARE(edit.text(), QStringLiteral("010-9876-5432"));
        // A single signal carrying the dashed text: listeners must not see the bare digits first.
        // This is checked before clear() below, which changes the text again.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toString(), QStringLiteral("010-9876-5432"));
        QCOMPARE(edit.cursorPosition(), edit.text().size());

        edit.clear();
        QApplication::clipboard()->setText(QStringLiteral("0319876543"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("031-987-6543"));
    }
};

QTEST_MAIN(TstPhoneDbEdit)
#include "tst_phonedbedit.moc"
