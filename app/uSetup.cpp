#include "app/uSetup.h"

#include "foundation/Prompter.h"
#include "network/WidgetAutoUpdate.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "text/NumberFormat.h"
#include "ui_uSetup.h"
#include "widgets/WidgetCombo.h"
#include "widgets/WidgetPrinters.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFocusEvent>
#include <cmath>

namespace kivotra {

namespace {
const QString ThresholdFormat = QStringLiteral("##,###,##0");

// The text of a number box without its thousands separators.
QString plainNumber(const QLineEdit *box)
{
    return box->text().remove(QLatin1Char(',')).trimmed();
}
} // namespace

// One number box of the window: its record field and how it is called in a
// message. Thresholds show thousands separators; positions and days are whole.
struct TFrmSetup::NumberBox {
    QLineEdit *box;
    QString name;
    double ShopSetup::*decimal = nullptr;
    int ShopSetup::*whole = nullptr;
    bool threshold = false;
};

TFrmSetup::TFrmSetup(QWidget *parent) : TFrmSetup(InstalledPrinterNames(), parent)
{}

TFrmSetup::TFrmSetup(const QStringList &printers, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmSetup>())
{
    ui->setupUi(this);
    FormCreate(printers);
}

TFrmSetup::~TFrmSetup() = default;

void TFrmSetup::FormCreate(const QStringList &printers)
{
    ui->Reader->addItems(ReaderTypes());
    ui->Port->addItems(PortNames());
    ui->Cid->addItems(CallerIdTypes());
    ui->CidPort->addItems(PortNames());
    ui->lblNote->setText(
        displayText(QStringLiteral("[ 리더기 설정] 을 변경한 경우 \r\n 프로그램을  종료 후 다시 실행하세요.")));

    for (const QString &name : printers) {
        auto *item = new QListWidgetItem(name, ui->lstPrinter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A remembered position beyond this computer's printers ticks none.
    const int index = ReadPrinterIndex();
    if (index >= 0 && index < ui->lstPrinter->count())
        ui->lstPrinter->item(index)->setCheckState(Qt::Checked);

    m_numbers = {
        {ui->ReadStart, QStringLiteral("유효자리(부터)"), &ShopSetup::ReadStart},
        {ui->ReadEnd, QStringLiteral("유효자리(자리)"), &ShopSetup::ReadEnd},
        {ui->CashSilver, QStringLiteral("일반 현금 결제"), &ShopSetup::CashSilver},
        {ui->CreditSilver, QStringLiteral("일반 카드결제"), &ShopSetup::CreditSilver},
        {ui->EtcSilver, QStringLiteral("일반 기타결제"), &ShopSetup::EtcSilver},
        {ui->CashGold, QStringLiteral("실버 현금 결제"), &ShopSetup::CashGold},
        {ui->CreditGold, QStringLiteral("실버 카드결제"), &ShopSetup::CreditGold},
        {ui->EtcGold, QStringLiteral("실버 기타결제"), &ShopSetup::EtcGold},
        {ui->GOLD, QStringLiteral("실버 등급기준(매출)"), &ShopSetup::GOLD, nullptr, true},
        {ui->CashVIP, QStringLiteral("골드 현금 결제"), &ShopSetup::CashVIP},
        {ui->CreditVIP, QStringLiteral("골드 카드결제"), &ShopSetup::CreditVIP},
        {ui->EtcVIP, QStringLiteral("골드 기타결제"), &ShopSetup::EtcVIP},
        {ui->VIP, QStringLiteral("골드 등급기준(매출)"), &ShopSetup::VIP, nullptr, true},
        {ui->EventChk, QStringLiteral("생일/기념일 알림"), nullptr, &ShopSetup::EventChk},
        {ui->BackupChk, QStringLiteral("자동 백업 주기"), nullptr, &ShopSetup::BackupChk},
    };
    ui->GOLD->installEventFilter(this);
    ui->VIP->installEventFilter(this);

    RunStoreOperation([&] { m_setup = LoadShopSetup(Store()); });
    SelectComboText(*ui->Reader, m_setup.Reader);
    SelectComboText(*ui->Port, m_setup.Port);
    SelectComboText(*ui->Cid, m_setup.Cid);
    SelectComboText(*ui->CidPort, m_setup.CidPort);
    showNumbers();
    ui->FixLevel->setChecked(m_setup.FixLevel);
    FixLevelClick(m_setup.FixLevel);
    ui->BackupPath->setText(m_setup.BackupPath);
    ui->Title->setText(m_setup.Title);

    connect(ui->FixLevel, &QCheckBox::toggled, this, &TFrmSetup::FixLevelClick);
    connect(ui->btnApply, &QPushButton::clicked, this, &TFrmSetup::btnApplyClick);
    connect(ui->btnBackupPath, &QPushButton::clicked, this, &TFrmSetup::btnBackupPathClick);
}

void TFrmSetup::showNumbers()
{
    for (const NumberBox &n : m_numbers) {
        if (n.whole)
            n.box->setText(QString::number(m_setup.*n.whole));
        else if (n.threshold)
            n.box->setText(FormatNumber(m_setup.*n.decimal, ThresholdFormat));
        else
            n.box->setText(QString::number(m_setup.*n.decimal, 'f', QLocale::FloatingPointShortest));
    }
}

void TFrmSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once per opening: reading it again whenever the window regains the
    // focus (after a message, say) would undo the operator's choice.
    if (!event->spontaneous() && !m_updateBoxRead) {
        m_updateBoxRead = true;
        ui->chkUpdate->setChecked(AskAutoUpdateOnce(SettingsFilePath()) == 1);
    }
}

void TFrmSetup::done(int result)
{
    WriteAutoUpdate(SettingsFilePath(), ui->chkUpdate->isChecked() ? 1 : 0);
    QDialog::done(result);
}

bool TFrmSetup::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == ui->GOLD || box == ui->VIP)) {
        if (event->type() == QEvent::FocusIn) {
            box->setText(plainNumber(box));
        } else if (event->type() == QEvent::FocusOut) {
            bool ok = false;
            const double value = plainNumber(box).toDouble(&ok);
            if (ok && std::isfinite(value))
                box->setText(FormatNumber(value, ThresholdFormat));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSetup::FixLevelClick(bool fixed)
{
    ui->GOLD->setEnabled(!fixed);
    ui->VIP->setEnabled(!fixed);
}

bool TFrmSetup::readNumbers(ShopSetup &setup)
{
    for (const NumberBox &n : m_numbers) {
        const QString text = plainNumber(n.box);
        bool ok = false;
        if (n.whole) {
            const int value = text.toInt(&ok);
            if (ok)
                setup.*n.whole = value;
        } else {
            const double value = text.toDouble(&ok);
            ok = ok && std::isfinite(value);
            if (ok)
                setup.*n.decimal = value;
        }
        if (!ok) {
            prompt().message(QStringLiteral("'%1' 값이 숫자가 아닙니다.\r\r숫자로 입력하세요.").arg(n.name),
                             Prompter::Kind::Warning);
            n.box->setFocus();
            n.box->selectAll();
            return false;
        }
    }
    return true;
}

void TFrmSetup::btnApplyClick()
{
    ShopSetup setup = m_setup;
    setup.Reader = ui->Reader->currentText();
    setup.Port = ui->Port->currentText();
    setup.Cid = ui->Cid->currentText();
    setup.CidPort = ui->CidPort->currentText();
    if (PortsConflict(setup)) {
        prompt().message(PortConflictMessage, Prompter::Kind::Warning);
        return;
    }
    if (!readNumbers(setup))
        return;
    setup.FixLevel = ui->FixLevel->isChecked();
    setup.BackupPath = ui->BackupPath->text().trimmed();
    setup.Title = ui->Title->text();

    int lastTicked = -1;
    for (int i = 0; i < ui->lstPrinter->count(); ++i)
        if (ui->lstPrinter->item(i)->checkState() == Qt::Checked)
            lastTicked = i;
    if (lastTicked >= 0)
        WritePrinterIndex(lastTicked);

    if (!RunStoreOperation([&] { SaveShopSetup(Store(), setup); }))
        return;
    m_setup = setup;
    accept();
}

void TFrmSetup::btnBackupPathClick()
{
    const QString folder = prompt().folderName(QStringLiteral("백업경로"), ui->BackupPath->text());
    if (!folder.isEmpty())
        ui->BackupPath->setText(folder);
}

} // namespace kivotra
