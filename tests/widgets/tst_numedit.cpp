#include "widgets/uNumFloatEdit.h"
#include "widgets/uNumIntEdit.h"

#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

using namespace kivotra;
using kivotra::test::ScriptedPrompter;

namespace {
const QString OutOfRange = QStringLiteral("허용 범위를 벗어났습니다");

// A window holding the box and a second control to move the focus to.
template <typename Edit> struct Form {
    QWidget window;
    Edit *edit = new Edit;
    QLineEdit *other = new QLineEdit;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setErrorMessage(OutOfRange);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the test window never became active");
        leave();
    }
    void enter() { focus(edit); }
    void leave() { focus(other); }

private:
    static void focus(QWidget *widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([widget] { return widget->hasFocus(); }))
            qFatal("the focus did not move");
    }
};
} // namespace

class TstNumEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea)); }

    void defaults()
    {
        const TNumIntEdit whole;
        QCOMPARE(whole.Min(), qint64(-2147483647));
        QCOMPARE(whole.Max(), qint64(2147483647));
        QCOMPARE(whole.FormatStr(), QStringLiteral("%10n"));
        const TNumFloatEdit amount;
        QVERIFY(amount.Min() == -999999999999.0L);
        QVERIFY(amount.Max() == 999999999999.0L);
        QCOMPARE(amount.FormatStr(), QStringLiteral("%12.0n"));
        for (const QLineEdit *edit :
             {static_cast<const QLineEdit *>(&whole), static_cast<const QLineEdit *>(&amount)}) {
            QCOMPARE(edit->text(), QStringLiteral("0"));
            QVERIFY(edit->alignment() & Qt::AlignRight);
        }
        QCOMPARE(whole.Digits(), 0);
        QCOMPARE(amount.ErrorMessage(), QStringLiteral("[No Text]"));
        QVERIFY(amount.Value() == 0);
    }

    void belowMinimumCannotBeTyped()
    {
        ScriptedPrompter prompter;
        Form<TNumIntEdit> form;
        form.edit->setMin(10);
        form.enter();
        QCOMPARE(form.edit->selectedText(), QStringLiteral("10"));
        QTest::keyClick(form.edit, '5');
        QCOMPARE(form.edit->text(), QStringLiteral("10"));
        QCOMPARE(form.edit->selectedText(), QStringLiteral("10"));
        QCOMPARE(prompter.shown, QStringList{OutOfRange});
    }

    void maximumCanBeTypedButNotExceeded()
    {
        ScriptedPrompter prompter;
        Form<TNumIntEdit> form;
        form.edit->setMin(0);
        form.edit->setMax(1000);
        form.enter();
        QTest::keyClicks(form.edit, QStringLiteral("1000"));
        QCOMPARE(form.edit->text(), QStringLiteral("1000"));
        QCOMPARE(form.edit->Value(), qint64(1000));
        form.leave();
        QCOMPARE(form.edit->text(), QStringLiteral("1,000"));
        QVERIFY(prompter.shown.isEmpty());

        form.enter();
        QCOMPARE(form.edit->selectedText(), QStringLiteral("1000"));
        QTest::keyClick(form.edit, Qt::Key_End);
        QTest::keyClick(form.edit, '0');
        QCOMPARE(form.edit->text(), QStringLiteral("1,000"));
        QCOMPARE(form.edit->selectedText(), QStringLiteral("1,000"));
        QCOMPARE(prompter.shown, QStringList{OutOfRange});
    }

    void decimalsUpToDigits()
    {
        Form<TNumFloatEdit> form;
        form.edit->setDigits(2);
        QCOMPARE(form.edit->text(), QStringLiteral("0.00"));
        form.enter();
        QTest::keyClicks(form.edit, QStringLiteral("1234.567"));
        QCOMPARE(form.edit->text(), QStringLiteral("1234.56"));
        form.leave();
        QCOMPARE(form.edit->text(), QStringLiteral("1,234.56"));
        QVERIFY(form.edit->Value() == 1234.56L);

        // A point typed first becomes 0.0 with the last 0 ready to be replaced.
        form.enter();
        QTest::keyClick(form.edit, '.');
        QCOMPARE(form.edit->text(), QStringLiteral("0.0"));
        QTest::keyClick(form.edit, '5');
        QCOMPARE(form.edit->text(), QStringLiteral("0.5"));
        form.leave();

        form.edit->setDigits(0);
        QCOMPARE(form.edit->text(), QStringLiteral("1"));
        form.enter();
        QTest::keyClicks(form.edit, QStringLiteral("1.5"));
        QCOMPARE(form.edit->text(), QStringLiteral("15"));
    }

    void minusOnlyFirstAndOnlyBelowZero()
    {
        Form<TNumIntEdit> form;
        form.enter();
        QTest::keyClick(form.edit, '-');
        QCOMPARE(form.edit->text(), QStringLiteral("-0"));
        QCOMPARE(form.edit->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(form.edit, QStringLiteral("5-0"));
        QCOMPARE(form.edit->text(), QStringLiteral("-50"));
        form.leave();
        QCOMPARE(form.edit->Value(), qint64(-50));

        form.edit->setMin(0);
        QCOMPARE(form.edit->text(), QStringLiteral("0"));
        form.enter();
        QTest::keyClicks(form.edit, QStringLiteral("-7"));
        QCOMPARE(form.edit->text(), QStringLiteral("7"));
    }

    void separatorsOnlyWithoutFocus()
    {
        Form<TNumFloatEdit> form;
        form.edit->setValue(9876543);
        QCOMPARE(form.edit->text(), QStringLiteral("9,876,543"));
        form.enter();
        QCOMPARE(form.edit->text(), QStringLiteral("9876543"));
        QCOMPARE(form.edit->selectedText(), QStringLiteral("9876543"));
        form.leave();
        QCOMPARE(form.edit->text(), QStringLiteral("9,876,543"));
    }

    void limitsAndWrittenValues()
    {
        ScriptedPrompter prompter;
        TNumIntEdit edit;
        edit.setErrorMessage(OutOfRange);
        edit.setMin(100);
        QCOMPARE(edit.text(), QStringLiteral("100")); // the value follows the limit quietly
        edit.setMax(50);
        QCOMPARE(edit.Max(), qint64(100));
        QCOMPARE(prompter.shown,
                 QStringList{QStringLiteral("Max-Value has to be greater than or equal to Min-Value !")});

        prompter.shown.clear();
        edit.setMax(1000);
        edit.setValue(5000);
        QCOMPARE(edit.text(), QStringLiteral("1,000"));
        QCOMPARE(prompter.shown, QStringList{OutOfRange});

        // Decimals on a whole-number box change the text, not the value.
        edit.setDigits(2);
        QCOMPARE(edit.text(), QStringLiteral("1,000.00"));
        QCOMPARE(edit.Value(), qint64(1000));
    }

    void pastedLetterReadsAsZero()
    {
        Form<TNumIntEdit> form;
        form.edit->setMin(10);
        form.edit->setMax(100);
        form.enter();
        QApplication::clipboard()->setText(QStringLiteral("12a"));
        QTest::keyClick(form.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form.edit->text(), QStringLiteral("12a"));
        QCOMPARE(form.edit->Value(), qint64(10));
        form.leave();
        QCOMPARE(form.edit->text(), QStringLiteral("10"));
    }
};

QTEST_MAIN(TstNumEdit)
#include "tst_numedit.moc"
