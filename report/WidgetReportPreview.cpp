/*
 * Shows a laid-out document page by page in a modal dialog and sends it to a printer. The dialog
 * owns the document, and the page widget inside its scroll area refers to it and paints the
 * current page. Page changes, window resizes and zoom changes each hand the widget the current
 * viewport size before asking it to lay itself out, since the scale is computed from that size.
 * Printing takes its printer from a replaceable factory or from the system dialog, and a null
 * printer means cancelled.
 */
#include "report/WidgetReportPreview.h"

#include "foundation/Prompter.h"
#include "widgets/WidgetModal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace kivotra::report {

namespace {

// One choice for the whole process, created at first use; while the function is empty,
// btnPrintClick falls back to askPrinter.
TReportPreview::PrinterChoice &printerChoice()
{
    static TReportPreview::PrinterChoice choice;
    return choice;
}

std::unique_ptr<QPrinter> askPrinter(QWidget *parent, const Document &document)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(document.title());
    printer->setFullPage(true);
    printer->setPageLayout(document.pageLayout());
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog counts pages from 1, unlike showPage and print.
    dialog.setMinMax(1, document.pageCount());
    if (showModal(dialog) != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace

// One page on a white sheet; only the page shown is ever painted.
class PageView : public QWidget {
public:
    // The order must match the entries of the zoom box, whose index is cast straight to this type.
    enum class Zoom { FitPage, FitWidth, Actual };

    PageView(const Document &document, QWidget *parent) : QWidget(parent), m_document(document) {}

    int page = 0;
    Zoom zoom = Zoom::FitPage;
    // Set from outside before relayout(); until then it is an invalid size and scale() falls back
    // on its lower limit.
    QSize viewport;

    // Pixels per millimetre for the zoom in the given viewport.
    double scale() const
    {
        // The margin is 16 pixels in total, 8 on each side. For paper of 210 x 297 mm in a
        // viewport of 1016 x 610, fitW is 1000 / 210 = 4.76 and fitH is 594 / 297 = 2, so the
        // whole page fits at 2 pixels per millimetre. The floor of 0.5 keeps the scale positive
        // when the viewport is tiny or not set yet.
        const QSizeF paper = m_document.paperMm();
        const double margin = 16;
        const double fitW = (viewport.width() - margin) / paper.width();
        const double fitH = (viewport.height() - margin) / paper.height();
        switch (zoom) {
        case Zoom::FitPage: return qMax(0.5, qMin(fitW, fitH));
        case Zoom::FitWidth: return qMax(0.5, fitW);
        // 25.4 mm make an inch, so 96 dpi gives about 3.78 pixels per millimetre.
        case Zoom::Actual: return logicalDpiX() / 25.4;
        }
        return 1;
    }

    void relayout()
    {
        const QSizeF paper = m_document.paperMm() * scale();
        // At least as large as the viewport, so the grey surround fills it and a small page can be
        // centred; anything larger is reached by scrolling.
        resize(qMax(viewport.width(), int(paper.width()) + 16), qMax(viewport.height(), int(paper.height()) + 16));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const double s = scale();
        const QSizeF paper = m_document.paperMm() * s;
        const QPointF corner((width() - paper.width()) / 2, (height() - paper.height()) / 2);
        p.fillRect(QRectF(corner, paper), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Moved before scaling, because the corner is in pixels; after the scale one painter unit
        // is one millimetre.
        p.translate(corner);
        p.scale(s, s);
        m_document.paintPage(p, page);
    }

private:
    // Belongs to the dialog, which must outlive any painting done here.
    const Document &m_document;
};

TReportPreview::TReportPreview(Document document, QWidget *parent)
    : QDialog(parent), m_document(std::move(document))
{
    setObjectName(QStringLiteral("TReportPreview"));
    setWindowTitle(m_document.title().isEmpty() ? QStringLiteral("미리보기") : m_document.title());
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter from pressing whichever button the dialog would otherwise take as its
        // default.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btnPrint", QStringLiteral("인쇄"), [this] { btnPrintClick(); });
    button("btnFirst", QStringLiteral("처음"), [this] { showPage(0); });
    // No check for the first or last page is needed here, as showPage limits the number.
    button("btnPrior", QStringLiteral("이전"), [this] { showPage(currentPage() - 1); });
    button("btnNext", QStringLiteral("다음"), [this] { showPage(currentPage() + 1); });
    button("btnLast", QStringLiteral("마지막"), [this] { showPage(m_document.pageCount() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->addItems({QStringLiteral("페이지 맞춤"), QStringLiteral("폭 맞춤"), QStringLiteral("100%")});
    bar->addWidget(m_zoom);
    bar->addStretch();
    button("btnClose", QStringLiteral("닫기"), [this] { accept(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_view = new PageView(m_document, m_scroll);
    m_scroll->setWidget(m_view);
    // Connected after the box is filled and the view exists: adding the first items already
    // changes the index, and the slot uses m_view.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_view->zoom = static_cast<PageView::Zoom>(i);
        m_view->viewport = m_scroll->viewport()->size();
        m_view->relayout();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { showPage(currentPage() + 1); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { showPage(currentPage() - 1); });
    updatePageLabel();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Fits the page to the new size; the view is still null if a resize arrives while the
    // constructor runs.
    if (m_view)
        showPage(currentPage());
}

int TReportPreview::currentPage() const
{
    return m_view->page;
}

void TReportPreview::showPage(int page)
{
    // With 5 pages a request for 5 becomes 4 and one for -1 becomes 0. The inner qMax keeps the
    // upper bound from going below 0 for a document without pages.
    m_view->page = qBound(0, page, qMax(0, m_document.pageCount() - 1));
    m_view->viewport = m_scroll->viewport()->size();
    m_view->relayout();
    updatePageLabel();
}

void TReportPreview::updatePageLabel()
{
    m_pageLabel->setText(QString::number(m_view->page + 1) + QStringLiteral(" / ")
                         + QString::number(m_document.pageCount()));
}

void TReportPreview::installPrinterChoice(PrinterChoice choice)
{
    printerChoice() = std::move(choice);
}

void TReportPreview::btnPrintClick()
{
    std::unique_ptr<QPrinter> printer =
        printerChoice() ? printerChoice()(this, m_document) : askPrinter(this, m_document);
    if (!printer)
        return;
    // Pages 2 to 3 in the dialog reach print() as 1 and 2, and an unset range as -1 and -1.
    try {
        // A range chosen in the printer dialog counts pages from 1; 0 is every page.
        m_document.print(*printer, printer->fromPage() - 1, printer->toPage() - 1);
    } catch (const ReportError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
}

void PreviewReport(const Document &document, QWidget *parent)
{
    // Lives on the stack, so showModal must block until the dialog closes. The queued call has the
    // dialog as its context and would be dropped if the dialog were gone first.
    TReportPreview preview(document, parent);
    // The page is fitted once the maximised window knows its size.
    QMetaObject::invokeMethod(
        &preview, [&preview] { preview.showPage(0); }, Qt::QueuedConnection);
    showModal(preview);
}

} // namespace kivotra::report
