#pragma once

// The program's one report renderer: banded reports, grids and label sheets,
// laid out in millimetres and painted with QPainter on any paged device.
//
// How a report is made:
//
//   report::Report r;                         // A4 portrait, 10 mm margins
//   r.title = "현금 출납부";                    // document / print job title
//   r.titleBand = {20, {report::Text({0, 0, 190, 10}, "현 금   출 납 부", Align::Center, {.points = 16, .bold =
//   true})}}; r.columnHeader = {7, {...}, /*greyFill*/ true}; r.detail = {6, {report::Field({0, 0, 25, 6},
//   "GDate"),
//                   report::Number({150, 0, 20, 6}, "Inpay", ",0")}};
//   r.sums = {"Inpay"};                        // fields totalled per group and overall
//   r.summary = {8, {report::Computed({0, 0, 60, 8}, [](const report::Context &c) {
//                        return "총 " + QString::number(c.totalCount()) + " 건"; })}};
//   auto rows = report::QueryRows(std::move(query));    // forward-only, executed
//   report::Document doc = report::Document::layOut(r, *rows);
//   report::WritePdf(doc, path);               // or Document::print(device)
//
// Window side (kivotra_ui): report/WidgetReportPreview.h shows a Document in a
// maximised preview fitted to the page, with printer choice.
//
// Bands: the title band opens the first page; the page header and the column
// header open every page; a group header and footer frame each run of rows
// with an equal groupField; the summary follows the last row; the page footer
// closes every page. A band is never split: one that does not fit starts a
// new page (a group header also takes its first row along); a group that
// goes on over a page repeats its header there, with groupContinued() set.
// Layout streams the rows once and keeps only the resolved texts of each
// placed band, so painting a page later needs neither the query nor the
// other pages.
//
// Texts of the title, page header, column header and page footer are resolved
// when their page is painted (they may show "n / N"); all other bands' texts
// are resolved when the band is laid out, from the row and counters of that
// moment. A group footer sees the counters of the group it closes.
//
// A text is never cut: one wider than its box breaks into lines inside the
// box's width, and a laid-out band grows by the lines it gains (elements
// reaching its foot, a grid's cells and borders, grow or move with it); a
// oneLine text is set smaller instead.
//
// Grid mode: GridDocument() measures its columns on the rows it prints and
// fits them to the page; report/WidgetGridReport.h takes them from a
// QTableView.
// Label mode: set Report::labels; the detail band is then
// one label cell, placed in a fixed grid of cells with leading blank cells.

#include "foundation/OperationError.h"

#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;
class QFont;

namespace kivotra::report {

// A report that cannot be laid out or written; message() is for the operator.
class ReportError : public OperationError {
public:
    using OperationError::OperationError;
};

enum class Align { Left, Center, Right };

// "굴림" and "굴림체" (the shop computers' faces) are drawn with NanumGothic
// and NanumGothicCoding; any other family is used as named.
struct Font {
    QString family = QStringLiteral("굴림");
    double points = 9;
    bool bold = false;
    bool underline = false;
};
QString FontFamily(const QString &family);
// The font in a painter whose unit is a hundredth of a millimetre.
QFont PaintFont(const Font &font);
// The width of the text's widest line in the font, in millimetres: what a
// fixed layout measures its columns by.
double TextWidthMm(const QString &text, const Font &font);

// Rows, read once, front to back.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList fields() const = 0;
    virtual bool next() = 0;                     // false after the last row
    virtual QVariant value(int field) const = 0; // of the current row
};
// An executed query, read forward only; throws ReportError when it is not active.
std::unique_ptr<RowSource> QueryRows(QSqlQuery query);
// The display texts of the given model columns (a grid's visible columns),
// named by their header titles.
std::unique_ptr<RowSource> ModelRows(const QAbstractItemModel &model, const QList<int> &columns);
// Rows held in memory (label lists).
std::unique_ptr<RowSource> ListRows(const QStringList &fields, const QList<QVariantList> &rows);

// What texts are computed from.
class Context {
public:
    // The current row's value; throws ReportError for a field the rows lack.
    QVariant value(const QString &field) const;
    // The value as a number, a blank (NULL or empty) counting as 0.
    double number(const QString &field) const;
    int groupCount() const { return m_groupCount; } // rows of the current group so far
    // The group header repeated on a new page for the rows that follow.
    bool groupContinued() const { return m_continued; }
    int totalCount() const { return m_totalCount; } // rows of the report so far
    // Sums of a field listed in Report::sums; throws ReportError otherwise.
    double groupSum(const QString &field) const;
    double totalSum(const QString &field) const;
    int page() const { return m_page; } // 1-based; page-bound bands only
    int pageCount() const { return m_pageCount; }
    const QDateTime &printedAt() const { return m_printedAt; }

private:
    friend class Layouter;
    friend class Document;
    int sumIndex(const QString &field) const;
    const RowSource *m_rows = nullptr;
    const QStringList *m_fields = nullptr;
    const QStringList *m_sumFields = nullptr;
    int m_groupCount = 0, m_totalCount = 0;
    bool m_continued = false;
    QList<double> m_groupSums, m_totalSums;
    int m_page = 0, m_pageCount = 0;
    QDateTime m_printedAt;
};

using TextFn = std::function<QString(const Context &)>;

// A value printed and exported as nothing: NULL, or a text of blanks.
bool IsBlank(const QVariant &value);

// A number under a display mask: ",0", ",0;-,0", ",0.00", ",0.00;-,0.00";
// a mask without a '0' ("###,###") prints zero as an empty text.
QString FormatMask(double value, const QString &mask);

// Draws into a box of the page with the painter as the page has it (vectors
// on a PDF or a printer); the box is in the painter's units.
using DrawFn = std::function<void(QPainter &, const QRectF &)>;

struct Element {
    enum class Kind { Text, Line, Rect, ApprovalBox, Drawing };
    Kind kind = Kind::Text;
    QRectF box;  // millimetres within the band (a line: from top-left to bottom-right)
    TextFn text; // Text only
    Align align = Align::Left;
    Font font;
    // Text: on one line in a smaller size where it is wider than its box,
    // instead of broken into lines (a label's fields, which cannot grow; a
    // heading).
    bool oneLine = false;
    bool greyFill = false; // Rect
    double penWidth = 0.2; // millimetres, Line, Rect and ApprovalBox
    QStringList headings;  // ApprovalBox: one signature column per heading
    DrawFn draw;           // Drawing
};

// Element builders. Texts are centred vertically in their box.
Element Text(const QRectF &box, const QString &text, Align align = Align::Left, const Font &font = {});
Element Field(const QRectF &box, const QString &field, Align align = Align::Left, const Font &font = {});
// A blank value prints empty; otherwise the number under the mask.
Element Number(const QRectF &box, const QString &field, const QString &mask, Align align = Align::Right,
               const Font &font = {});
Element Computed(const QRectF &box, TextFn text, Align align = Align::Left, const Font &font = {});
Element Line(const QPointF &from, const QPointF &to, double penWidth = 0.2);
Element Rect(const QRectF &box, bool greyFill = false, double penWidth = 0.2);
// The approval box: a narrow column captioned "결" over "재", then one column
// per heading with the heading on top and room to sign below.
Element ApprovalBox(const QRectF &box, const QStringList &headings);
// Whatever the caller paints, such as a chart, clipped to its box.
Element Drawing(const QRectF &box, DrawFn draw);

// Common computed texts.
TextFn PrintedAtText(const QString &format = QStringLiteral("yyyy-MM-dd hh:mm:ss"));
TextFn PageOfPagesText(); // "n / N"

struct Band {
    Band() = default;
    Band(double height, QList<Element> elements, bool greyFill = false)
        : height(height), elements(std::move(elements)), greyFill(greyFill)
    {}

    double height = 0; // millimetres; 0: the band is not printed
    QList<Element> elements;
    bool greyFill = false; // the whole band's area
    // Rows for which the band prints; empty: every row. In label mode a row
    // that does not print leaves its cell empty.
    std::function<bool(const Context &)> printWhen;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    QSizeF paperMm() const;
    QRectF bodyMm() const; // paper less margins
};

struct LabelSetup {
    enum class Fill { AcrossThenDown, DownThenAcross };
    int columns = 2;
    double cellWidth = 0, cellHeight = 0; // millimetres
    double columnPitch = 0;               // from one column's left to the next's
    Fill fill = Fill::AcrossThenDown;
    int leadingBlanks = 0; // cells left empty before the first row
};

struct Report {
    QString title; // the document's title and the print job's name
    PageSetup page;
    Band titleBand, pageHeader, columnHeader, groupHeader, detail, groupFooter, summary, pageFooter;
    QString groupField; // empty: no groups
    QStringList sums;   // fields totalled per group and overall
    std::optional<LabelSetup> labels;
    QDateTime printedAt; // invalid: the clock's now at layout
};

// Grid mode: a table of the rows, one column per GridColumn.
struct GridColumn {
    QString field; // the row source's field name
    QString title;
    Align align = Align::Left;
    QString mask; // numbers only; empty prints the value as it comes
};
struct GridOptions {
    QString heading; // bold, above the grid on the first page
    // A block under the heading on the first page, above the table (a chart,
    // notes): made for the body's width, in millimetres, once the
    // orientation is chosen. Empty: none.
    std::function<Band(double width)> above;
    TextFn headerText; // small text above the grid on every page (may be empty)
    TextFn footerText; // centred under every page (may be empty)
    Font font;
    double rowHeight = 6; // millimetres, the least; a row grows to its content
};

class Document;
// Reads the rows once and lays them out as a grid: every column as wide as
// its widest text (its title included), portrait when the columns fit its
// width and landscape otherwise, then fitted to the page's width. Columns
// too wide for the page give up width from the widest text columns down to
// their widest word, their texts then breaking into lines between words; a
// number column keeps its widest number whole. When even that does not fit
// the landscape page, the print's font shrinks. page gives the paper and
// margins.
Document GridDocument(const QString &title, const QList<GridColumn> &columns, const GridOptions &options,
                      RowSource &rows, const PageSetup &page = {});

// A laid-out report: pages are known, none is painted yet.
class Document {
public:
    // Streams the rows once. Throws ReportError (a field the rows lack, a band
    // taller than the page).
    static Document layOut(const Report &report, RowSource &rows);

    int pageCount() const;
    QString title() const;
    QPageLayout pageLayout() const; // the paper, without device margins
    QSizeF paperMm() const;

    // Paints one page (0-based) with the painter's unit one millimetre and its
    // origin the paper's top-left corner.
    void paintPage(QPainter &painter, int page) const;
    // The pages from first to last (0-based, -1: the last page) on the
    // device, from the paper's corner whatever margins the device keeps.
    // Throws ReportError when the device cannot be painted on.
    void print(QPagedPaintDevice &device, int first = 0, int last = -1) const;

    struct Placed;
    struct Page;

private:
    std::shared_ptr<const Report> m_report;
    std::shared_ptr<const QList<Page>> m_pages;
};

// Writes the document as a PDF file through a temporary file, so a failure
// leaves an old file whole. Throws ReportError.
void WritePdf(const Document &document, const QString &path);

} // namespace kivotra::report
