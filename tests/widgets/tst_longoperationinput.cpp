// What the operator's input reaches while a long operation runs: nothing of
// the program's windows, but a message box that opens inside the run (a card
// terminal's refusal, an error of a device) is the operator's to close.
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace kivotra;

namespace {

enum class Answer { Enter, Escape, Click };

// A run that reports until finished() (at most ten seconds), with during()
// posted to the event loop at its first report, as a serial device's bytes
// arrive.
LongRunResult runWhile(QProgressBar &bar, QPushButton &cancel, const std::function<void()> &during,
                       const std::function<bool()> &finished)
{
    const LongOperation operation{true, [&](const ProgressReport &report) {
                                      QTimer::singleShot(0, during);
                                      QElapsedTimer running;
                                      running.start();
                                      do {
                                          report(1, 2);
                                          QThread::msleep(5);
                                      } while (!finished() && running.elapsed() < 10000);
                                      report(2, 2);
                                  }};
    return RunLongOperation(operation, bar, &cancel);
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class TstLongOperationInput : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QLineEdit *edit = nullptr;
    QProgressBar *bar = nullptr;
    QPushButton *cancel = nullptr;

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(edit = new QLineEdit);
        layout->addWidget(bar = new QProgressBar);
        layout->addWidget(cancel = new QPushButton(QStringLiteral("닫기")));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    // Typing into the window of the run, or into a window that opens inside
    // it, changes nothing: the run holds the store.
    void inputToTheWindowsIsDropped_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("the window of the run") << false;
        QTest::newRow("a window opened in the run") << true;
    }
    void inputToTheWindowsIsDropped()
    {
        QFETCH(bool, dialog);
        QString typed = "untouched";
        bool done = false;
        const auto during = [&] {
            if (!dialog) {
                edit->setFocus();
                QTest::keyClicks(edit, "123");
                typed = edit->text();
            } else {
                QDialog opened(window.get());
                auto *field = new QLineEdit(&opened);
                QTimer::singleShot(0, &opened, [&] {
                    opened.activateWindow();
                    QTRY_VERIFY(opened.isActiveWindow());
                    field->setFocus();
                    QTest::keyClicks(field, "123");
                    typed = field->text();
                    opened.done(QDialog::Accepted);
                });
                opened.exec();
            }
            done = true;
        };
        QCOMPARE(runWhile(*bar, *cancel, during, [&] { return done; }), LongRunResult::Done);
        QCOMPARE(typed, QString());
    }

    // A box opened inside the run closes on its keys and its button; the
    // run waits under it and goes on to its end, Esc in the box being the
    // box's own and no stop of the run.
    void aMessageBoxOpenedInTheRunTakesTheOperatorsInput_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Enter") << Answer::Enter;
        QTest::newRow("Esc") << Answer::Escape;
        QTest::newRow("click on OK") << Answer::Click;
    }
    void aMessageBoxOpenedInTheRunTakesTheOperatorsInput()
    {
        QFETCH(Answer, answer);
        bool closedByTheOperator = false;
        bool done = false;
        const auto during = [&] {
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                // Whatever fails below, the box closes: or the run would never end.
                const std::unique_ptr<QMessageBox, void (*)(QMessageBox *)> closing(box, [](QMessageBox *b) {
                    if (b->isVisible())
                        b->done(QMessageBox::Ok);
                });
                box->activateWindow(); // as the window manager does
                QTRY_VERIFY(box->isActiveWindow());
                QWidget *focused = QApplication::focusWidget();
                QVERIFY(focused && focused->window() == box);
                switch (answer) {
                case Answer::Enter: QTest::keyClick(focused, Qt::Key_Return); break;
                case Answer::Escape: QTest::keyClick(focused, Qt::Key_Escape); break;
                case Answer::Click: QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); break;
                }
                closedByTheOperator = !box->isVisible();
            });
            WidgetPrompter().message(QStringLiteral("재 발급되어 사용이 중지된 카드입니다."),
                                     Prompter::Kind::Warning, std::nullopt);
            done = true;
        };
        QCOMPARE(runWhile(*bar, *cancel, during, [&] { return done; }), LongRunResult::Done);
        QVERIFY(closedByTheOperator);
        // And the window's input is the window's again.
        edit->setFocus();
        QTest::keyClicks(edit, "12");
        QCOMPARE(edit->text(), QString("12"));
    }
};

QTEST_MAIN(TstLongOperationInput)
#include "tst_longoperationinput.moc"
