#include "network/uDownload.h"

#include "foundation/Prompter.h"
#include "network/SignedDownload.h"
#include "network/TransferRate.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>
#include <limits>

namespace kivotra {

namespace {

const QString StatusCaption = QStringLiteral("Status Message");
const QColor SentColour = Qt::red;
const QColor ReceivedColour = Qt::blue;

int progressValue(qint64 bytes)
{
    return static_cast<int>(std::min<qint64>(bytes, std::numeric_limits<int>::max()));
}

} // namespace

TFrmDownload::TFrmDownload(DownloadRequest request, QWidget *parent)
    : QDialog(parent), DebugListBox(new QListWidget(this)), ProgressBar1(new QProgressBar(this)),
      btnDown(new QPushButton(request.buttonText, this)), StatusBar(new QStatusBar(this)),
      m_request(std::move(request)), m_panel(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmDownload"));
    setWindowTitle(m_request.caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(460, 340);

    auto *layout = new QVBoxLayout(this);
    if (!m_request.notice.isEmpty()) {
        auto *notice = new QLabel(m_request.notice, this);
        notice->setObjectName(QStringLiteral("lblNotice"));
        layout->addWidget(notice);
    }
    DebugListBox->setObjectName(QStringLiteral("DebugListBox"));
    // The selected line is white on the window's dark blue.
    DebugListBox->setStyleSheet(
        QStringLiteral("QListWidget::item:selected { color: white; background: rgb(10, 95, 137); }"));
    layout->addWidget(DebugListBox, 1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    layout->addWidget(btnDown, 0, Qt::AlignHCenter);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar->setSizeGripEnabled(false);
    auto *status = new QLabel(QStringLiteral("상태"), this);
    status->setAlignment(Qt::AlignCenter);
    status->setMinimumWidth(50);
    StatusBar->addWidget(status);
    m_panel->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBar->addWidget(m_panel, 1);
    layout->addWidget(StatusBar);
    DebugListBox->setVisible(m_request.showLog);
    StatusBar->setVisible(m_request.showLog);
    if (!m_request.showLog)
        resize(360, 120);

    m_transfer.setStallTimeout(m_request.stallTimeoutMs);
    m_transfer.setFollowRedirects(m_request.followRedirects);
    connect(btnDown, &QPushButton::clicked, this, &TFrmDownload::btnDownClick);
    connect(&m_transfer, &HttpTransfer::statusChanged, this, [this](const QString &text) {
        addLog(QString(), text);
        setPanel(text);
    });
    connect(&m_transfer, &HttpTransfer::sent, this,
            [this](const QString &block) { addLog(QStringLiteral("->> "), block); });
    connect(&m_transfer, &HttpTransfer::received, this,
            [this](const QString &block) { addLog(QStringLiteral("<<- "), block); });
    connect(&m_transfer, &HttpTransfer::workBegin, this, [this](qint64 expected) {
        m_started.start();
        ProgressBar1->setRange(0, progressValue(std::max<qint64>(expected, 0)));
        ProgressBar1->setValue(0);
    });
    connect(&m_transfer, &HttpTransfer::work, this, [this](qint64 received) {
        const TransferRate rate = ComputeTransferRate(received, ProgressBar1->maximum(), m_started.elapsed());
        setPanel(rate.panel);
        ProgressBar1->setValue(progressValue(std::min<qint64>(received, ProgressBar1->maximum())));
    });
    connect(&m_transfer, &HttpTransfer::workEnd, this, [this] {
        setPanel(QStringLiteral("Transfer Complete."));
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(0);
    });
}

void TFrmDownload::setPanel(const QString &text)
{
    m_panel->setText(text);
}

void TFrmDownload::addLog(const QString &prefix, const QString &block)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n?|\n"));
    QStringList lines = block.split(lineBreak);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(prefix + line, DebugListBox);
        // Sent lines carry ">>" after their first character.
        item->setForeground(item->text().indexOf(QLatin1String(">>")) >= 1 ? SentColour : ReceivedColour);
    }
    if (DebugListBox->count() > 0)
        DebugListBox->setCurrentRow(DebugListBox->count() - 1);
}

void TFrmDownload::btnDownClick()
{
    btnDown->setEnabled(false);
    const SignedFetch fetched = FetchSigned(m_transfer, m_request.url, m_request.artifact, m_request.maxBytes,
                                            NotOlderThanInstalled(m_request.destination, m_request.artifact));
    btnDown->setEnabled(true);
    switch (fetched.result) {
    case SignedFetch::Result::Failed:
        // A redirect the transfer would not follow shows its own status text.
        if (m_transfer.errorText().contains(QLatin1String("302 Found")))
            prompt().message(m_transfer.errorText(), Prompter::Kind::Error, QStringLiteral("Exception!"));
        else
            prompt().message(m_request.failMessage, Prompter::Kind::Warning, StatusCaption);
        break;
    case SignedFetch::Result::Refused:
        addLog(QString(), QStringLiteral("Refused: ") + m_request.url.toString());
        prompt().message(fetched.refusal, Prompter::Kind::Error);
        break;
    case SignedFetch::Result::Verified:
        if (const std::optional<QString> refusal = install(fetched.manifest.signedManifest)) {
            prompt().message(*refusal, Prompter::Kind::Error);
        } else {
            m_saved = true;
            prompt().message(m_request.doneMessage, Prompter::Kind::Information, StatusCaption);
        }
        break;
    }
    if (m_request.closeWhenDone)
        accept();
}

std::optional<QString> TFrmDownload::install(const QByteArray &signedManifest)
{
    if (m_request.install)
        return m_request.install(m_transfer);
    QString error;
    if (!m_transfer.saveTo(m_request.destination, &error)
        || !KeepManifestBeside(m_request.destination, signedManifest))
        return QStringLiteral("내려받은 파일을 저장할 수 없습니다.\r\r%1\r\r%2").arg(m_request.destination, error);
    if (m_request.afterSave)
        m_request.afterSave(m_request.destination);
    return std::nullopt;
}

} // namespace kivotra
