#include "app/uAbout.h"

#include "foundation/ProgramVersion.h"
#include "settings/Settings.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kivotra {

namespace {
// Total memory as the system reports it, in megabytes; empty when unknown.
QString totalMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression total(QStringLiteral("^MemTotal:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = total.match(QString::fromLatin1(info.readAll()));
    return m.hasMatch() ? QStringLiteral("%1 MB").arg(m.captured(1).toLongLong() / 1024) : QString();
}
} // namespace

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("프로그램 정보"));
    const SellerInfo seller = ReadSellerInfo();

    auto *form = new QFormLayout;
    auto link = [](const QString &url, const QString &text) {
        auto *label =
            new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
        label->setOpenExternalLinks(true);
        return label;
    };
    form->addRow(QStringLiteral("프로그램 버전"), new QLabel(GetFileVersionText()));
    form->addRow(QStringLiteral("메모리"), new QLabel(totalMemory()));
    form->addRow(QStringLiteral("판매자"), new QLabel(seller.Name));
    form->addRow(QStringLiteral("전화"), new QLabel(seller.Tel));
    form->addRow(QStringLiteral("홈페이지"), link(seller.Home, seller.Home));
    form->addRow(QStringLiteral("이메일"), link(QStringLiteral("Mailto:") + seller.Email, seller.Email));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace kivotra
