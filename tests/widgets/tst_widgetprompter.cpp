/*
 * Checks the boxes WidgetPrompter opens and the Korean texts that InstallKoreanLocale gives to
 * buttons and the calendar. The boxes are modal, so the tests open them through shown(), which
 * queues a look at the box first, copies what it finds into a SeenBox and closes the box. The
 * expected titles and button texts rest on initTestCase, which sets the application name and the
 * locale before the other tests run.
 */
#include "widgets/WidgetKoreanLocale.h"
#include "widgets/WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kivotra;

namespace {
// Values copied while the box is open, so that a test can compare them after it has closed.
struct SeenBox {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    int width = 0;
};

} // namespace

class TstWidgetPrompter : public QObject {
    Q_OBJECT

    WidgetPrompter prompter;

    // Runs show() and returns what its box looked like. show() must block until the box closes:
    // the queued lambda runs inside the box's own event loop and writes to the local seen. Queued
    // after show(), it would come too late, and nothing would close the box.
    SeenBox shown(const std::function<void()> &show)
    {
        SeenBox seen;
        QTimer::singleShot(0, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen.title = box->windowTitle();
            seen.icon = box->icon();
            // The '&' that marks a shortcut key is removed, so the texts compare as the user reads
            // them.
            for (QAbstractButton *b : box->buttons())
                seen.buttons << b->text().remove('&');
            // Button order differs between platforms and styles; sorting makes the comparison
            // independent of it.
            seen.buttons.sort();
            if (QPushButton *d = box->defaultButton())
                seen.defaultButton = d->text().remove('&');
            seen.width = box->width();
            // Closes the box without pressing a button. The tests expect confirm() to return false
            // for this, even when yes is the default.
            box->reject();
        });
        show();
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName("Kivotra");
        QVERIFY(InstallKoreanLocale());
    }

    void questionsHaveKoreanButtonsAndTheAskedDefault_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("default yes") << int(Prompter::Answer::Yes) << "예(Y)";
        QTest::newRow("destructive, default no") << int(Prompter::Answer::No) << "아니요(N)";
    }
    void questionsHaveKoreanButtonsAndTheAskedDefault()
    {
        QFETCH(int, asked);
        QFETCH(QString, defaultButton);
        const SeenBox seen =
            shown([&] { QVERIFY(!prompter.confirm("선택된 고객을 삭제합니다.", Prompter::Answer(asked))); });
        QCOMPARE(seen.title, QString("Kivotra"));
        // Sorted order, as shown() leaves it, not the order on screen.
        QCOMPARE(seen.buttons, QStringList({"아니요(N)", "예(Y)"}));
        QCOMPARE(seen.defaultButton, defaultButton);
    }

    // A window manager cuts a caption wider than its box ("Ki… ra"): boxes
    // with a short text are made wide enough for their caption and the
    // title bar's buttons.
    void shortBoxesShowTheirWholeCaption_data()
    {
        QTest::addColumn<std::optional<QString>>("caption");
        QTest::newRow("program's name") << std::optional<QString>();
        QTest::newRow("own caption") << std::optional<QString>("Status Message");
    }
    void shortBoxesShowTheirWholeCaption()
    {
        QFETCH(std::optional<QString>, caption);
        // The caption is measured in a bold version of the application font, with 100 pixels added
        // for the title bar's buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        const auto fits = [&](const SeenBox &seen) {
            return seen.width >= QFontMetrics(bold).horizontalAdvance(seen.title) + 100;
        };
        QVERIFY(fits(shown([&] { prompter.message("완료", Prompter::Kind::Information, caption); })));
        // confirm() gets no caption here, so this box has to fit the program's name in both rows.
        QVERIFY(fits(shown([&] { QVERIFY(!prompter.confirm("예?", Prompter::Answer::No)); })));
    }

    void messagesTakeTheirKindAndCaption_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<QString>>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("information, program's name")
            << int(Prompter::Kind::Information) << std::optional<QString>() << int(QMessageBox::Information)
            << "Kivotra";
        // An empty caption is not the same as none: a set but empty optional gives an empty title,
        // an unset one gives the application name.
        QTest::newRow("information, empty caption")
            << int(Prompter::Kind::Information) << std::optional<QString>(QString())
            << int(QMessageBox::Information) << "";
        QTest::newRow("error") << int(Prompter::Kind::Error) << std::optional<QString>()
                               << int(QMessageBox::Critical) << "Kivotra";
    }
    void messagesTakeTheirKindAndCaption()
    {
        QFETCH(int, kind);
        QFETCH(std::optional<QString>, caption);
        QFETCH(int, icon);
        QFETCH(QString, title);
        const SeenBox seen = shown([&] { prompter.message("완료하였습니다.", Prompter::Kind(kind), caption); });
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.buttons, QStringList{"확인"});
    }

    void theCalendarIsKorean()
    {
        // No locale is set on the calendar itself, so its Korean has to come from the one
        // installed in initTestCase.
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 12, 15));
        calendar.show();
        // This is the object name Qt gives the button inside its calendar; findChild returns null
        // if no such child exists.
        auto *month = calendar.findChild<QToolButton *>("qt_calendar_monthbutton");
        QVERIFY(month);
        QCOMPARE(month->text(), QString("12월"));
        // QLocale counts Monday as 1, so day 7 is Sunday.
        QCOMPARE(calendar.locale().dayName(7, QLocale::ShortFormat), QString("일"));
    }
};

QTEST_MAIN(TstWidgetPrompter)
#include "tst_widgetprompter.moc"
