/*
 * Lets the user pick a reference date and one of three attendance reports and opens the result in
 * the preview. SpeedButton1Click checks the choice, then the date, then asks for a name if the
 * report is personal, and has AttendanceReport read the store. The date field returns to today at
 * each activation, so its text must be read before another window opens.
 */
#include "attendance/uCheckPrnSelect.h"

#include "attendance/AttendanceReports.h"
#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "report/WidgetReportPreview.h"
#include "store/CreateDB.h"
#include "text/DateText.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetStoreOperation.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmCheckPrnSelect::TFrmCheckPrnSelect(const QString &staffName, QWidget *parent)
    : QDialog(parent), edtGdate(new TDateBox(this)), m_staffName(staffName)
{
    setObjectName(QStringLiteral("FrmCheckPrnSelect"));
    setWindowTitle(QStringLiteral("근태 보고서 출력"));
    auto *dateGroup = new QGroupBox(QStringLiteral(" 출력 기준일 "), this);
    auto *dateLayout = new QHBoxLayout(dateGroup);
    edtGdate->setObjectName(QStringLiteral("edtGdate"));
    dateLayout->addWidget(edtGdate);
    auto *choice = new QGroupBox(QStringLiteral(" 선택"), this);
    auto *choices = new QVBoxLayout(choice);
    rbDaily = new QRadioButton(QStringLiteral("당일 출퇴근 기록부"), choice);
    rbDaily->setObjectName(QStringLiteral("rbDaily"));
    rbPersonal = new QRadioButton(QStringLiteral("개인 출퇴근 기록부"), choice);
    rbPersonal->setObjectName(QStringLiteral("rbPersonal"));
    rbMonthly = new QRadioButton(QStringLiteral("월간 근무시간 결산"), choice);
    rbMonthly->setObjectName(QStringLiteral("rbMonthly"));
    for (QRadioButton *r : {rbDaily, rbPersonal, rbMonthly})
        choices->addWidget(r);
    auto *print = new QPushButton(QStringLiteral("출력"), this);
    print->setObjectName(QStringLiteral("SpeedButton1"));
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("SpeedButton2"));
    // As auto-default buttons these would answer to Enter typed in the date box.
    print->setAutoDefault(false);
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dateGroup);
    layout->addWidget(choice);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &TFrmCheckPrnSelect::SpeedButton1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    edtGdate->setText(FormatIsoDate(Clock::today()));
}

void TFrmCheckPrnSelect::changeEvent(QEvent *event)
{
    // ActivationChange comes on losing the front as well as on gaining it, hence the
    // isActiveWindow test below.
    QDialog::changeEvent(event);
    // Every time the window comes to the front: after a report's preview
    // or the name prompt too, the reference date is today again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        edtGdate->setText(FormatIsoDate(Clock::today()));
}

void TFrmCheckPrnSelect::SpeedButton1Click()
{
    // No report is preselected, so a press before a choice does nothing.
    if (!rbDaily->isChecked() && !rbPersonal->isChecked() && !rbMonthly->isChecked())
        return;
    const AttendanceReportKind kind = rbDaily->isChecked() ? AttendanceReportKind::Daily
        : rbPersonal->isChecked()                          ? AttendanceReportKind::Personal
                                                           : AttendanceReportKind::Monthly;
    if (!IsDateText(edtGdate->text())) {
        prompt().message(QStringLiteral("출력 기준일을 정확히 입력하세요."), Prompter::Kind::Warning);
        return;
    }
    // Taken before the name prompt: closing that prompt activates this window and puts today in
    // the field, so a typed 2026-03-05 would be lost to the report.
    const QDate reference = QDate::fromString(edtGdate->text(), QString::fromLatin1(IsoDateFormat));
    QString name;
    if (kind == AttendanceReportKind::Personal) {
        const std::optional<QString> typed = prompt().input(
            QStringLiteral("사원 선택"), QStringLiteral("사원의 성명을 정확히 입력하세요"), m_staffName);
        // No value means the prompt was cancelled; a blank name is not stopped here but passed on,
        // trimmed.
        if (!typed)
            return;
        name = typed->trimmed();
    }
    // The result has two layers: the outer one is empty when the store operation failed, the inner
    // one when there is no attendance to report. Only with both filled may **document be used.
    const auto document = RunStoreOperation([&] { return AttendanceReport(Store(), kind, reference, name); });
    if (!document)
        return;
    if (!*document)
        prompt().message(NoAttendanceMessage);
    else
        report::PreviewReport(**document, this);
}

} // namespace kivotra
