#pragma once

#include "report/Report.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QComboBox;
class QPrinter;
class QScrollArea;

namespace kivotra::report {

class PageView;

// The print preview of a laid-out report: maximised, the page fitted to the
// window, one page painted at a time as it is shown, so a report of thousands
// of pages opens at once. "인쇄" asks for a printer and prints every page.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(Document document, QWidget *parent = nullptr);

    int currentPage() const; // 0-based
    void showPage(int page);

    // Where "인쇄" prints. Tests hand out a PDF printer and skip the dialog;
    // an empty factory restores the printer dialog.
    using PrinterChoice = std::function<std::unique_ptr<QPrinter>(QWidget *parent, const Document &)>;
    static void installPrinterChoice(PrinterChoice choice);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void btnPrintClick();
    void updatePageLabel();

    Document m_document;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel;
    QComboBox *m_zoom;
};

// Shows the report in the preview, modally, and returns when it is closed.
void PreviewReport(const Document &document, QWidget *parent);

} // namespace kivotra::report
