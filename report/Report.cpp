/*
 * Lays a report's bands out on pages as rows are read from a source, then paints the finished
 * pages to a painter, a printer or a PDF. A row source moves forward only, so the layouter turns
 * each row's texts into strings while that row is current and stores them with the band's
 * position. Headers and the page footer get their texts at painting time, when the page count is
 * known. Positions are kept in millimetres; fonts, text measuring and drawing use Unit steps per
 * millimetre. The document shares ownership of its report copy, because the placed bands point
 * into it.
 */
#include "report/Report.h"

#include "foundation/Clock.h"
#include "report/ReportText.h"
#include "text/NumberFormat.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSqlRecord>
#include <cmath>

namespace kivotra::report {

namespace {

constexpr double Unit = UnitsPerMm;

QRectF toUnits(const QRectF &mm)
{
    return {mm.x() * Unit, mm.y() * Unit, mm.width() * Unit, mm.height() * Unit};
}

class QueryRowSource final : public RowSource {
public:
    explicit QueryRowSource(QSqlQuery query) : m_query(std::move(query))
    {
        // The names are taken once, in select order, so a field's position in m_fields is also the
        // index that m_query.value() takes.
        const QSqlRecord r = m_query.record();
        for (int i = 0; i < r.count(); ++i)
            m_fields.append(r.fieldName(i));
    }
    QStringList fields() const override { return m_fields; }
    bool next() override { return m_query.next(); }
    QVariant value(int field) const override { return m_query.value(field); }

private:
    QSqlQuery m_query;
    QStringList m_fields;
};

// Reads the chosen columns of a model as rows. The field names are the header texts, so a report
// must name its fields by those, and value() takes a position in the chosen columns, not the
// model's own column number: with columns {4, 2}, field 0 reads column 4. The model is held by
// reference and must outlive the source.
class ModelRowSource final : public RowSource {
public:
    ModelRowSource(const QAbstractItemModel &model, const QList<int> &columns) : m_model(model), m_columns(columns)
    {
        for (int c : columns)
            m_fields.append(model.headerData(c, Qt::Horizontal).toString());
    }
    QStringList fields() const override { return m_fields; }
    bool next() override { return ++m_row < m_model.rowCount(); }
    QVariant value(int field) const override
    {
        return m_model.data(m_model.index(m_row, m_columns.at(field)), Qt::DisplayRole);
    }

private:
    const QAbstractItemModel &m_model;
    QList<int> m_columns;
    QStringList m_fields;
    // One before the first row, since next() steps first and then tests; value() is valid only
    // after next() has returned true.
    int m_row = -1;
};

class ListRowSource final : public RowSource {
public:
    ListRowSource(const QStringList &fields, const QList<QVariantList> &rows) : m_fields(fields), m_rows(rows) {}
    QStringList fields() const override { return m_fields; }
    bool next() override { return ++m_row < m_rows.size(); }
    // A row shorter than the field list gives an invalid QVariant for its absent cells, which
    // IsBlank() counts as blank.
    QVariant value(int field) const override { return m_rows.at(m_row).value(field); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_row = -1;
};

Element textElement(const QRectF &box, TextFn text, Align align, const Font &font)
{
    Element e;
    e.box = box;
    e.text = std::move(text);
    e.align = align;
    e.font = font;
    return e;
}

} // namespace

QString FontFamily(const QString &family)
{
    if (family == QStringLiteral("굴림"))
        return QStringLiteral("NanumGothic");
    if (family == QStringLiteral("굴림체"))
        return QStringLiteral("NanumGothicCoding");
    return family;
}

// Layout and painting both take their fonts from here, so the line count a band grew by agrees
// with what is drawn later. The size is in Unit steps, not device dots: 10 points are 10 * 25.4 /
// 72 = 3.53 mm, times Unit. The lower bound of 1 keeps a tiny size valid for setPixelSize().
QFont PaintFont(const Font &font)
{
    QFont f(FontFamily(font.family));
    f.setPixelSize(qMax(1, qRound(font.points * 25.4 / 72 * Unit)));
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    return f;
}

double TextWidthMm(const QString &text, const Font &font)
{
    return TextMeasure(PaintFont(font)).width(text) / Unit;
}

std::unique_ptr<RowSource> QueryRows(QSqlQuery query)
{
    // A query that failed or was never executed is inactive. Without this test it would pass for a
    // result with no rows and print an empty report.
    if (!query.isActive())
        throw ReportError(QStringLiteral("보고서 자료를 읽을 수 없습니다."));
    return std::make_unique<QueryRowSource>(std::move(query));
}

std::unique_ptr<RowSource> ModelRows(const QAbstractItemModel &model, const QList<int> &columns)
{
    return std::make_unique<ModelRowSource>(model, columns);
}

std::unique_ptr<RowSource> ListRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    return std::make_unique<ListRowSource>(fields, rows);
}

// Looks for the exact name first and only then in any case, so of two fields differing in case the
// exact one wins. An unknown name throws even when there is no current row; a known name without a
// row, as in the summary, gives an invalid QVariant.
QVariant Context::value(const QString &field) const
{
    const int i = m_fields ? int(m_fields->indexOf(field, 0)) : -1;
    if (i < 0) {
        // Field names are matched as the store matches them: in any case.
        for (int j = 0; m_fields && j < m_fields->size(); ++j)
            if (m_fields->at(j).compare(field, Qt::CaseInsensitive) == 0)
                return m_rows ? m_rows->value(j) : QVariant();
        throw ReportError(QStringLiteral("보고서에 없는 항목입니다: ") + field);
    }
    return m_rows ? m_rows->value(i) : QVariant();
}

double Context::number(const QString &field) const
{
    const QVariant v = value(field);
    return IsBlank(v) ? 0 : v.toDouble();
}

// The position in the report's sums list is also the index into m_groupSums and m_totalSums, which
// the layouter fills in that order. A field outside that list throws instead of showing a zero.
int Context::sumIndex(const QString &field) const
{
    for (int i = 0; m_sumFields && i < m_sumFields->size(); ++i)
        if (m_sumFields->at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    throw ReportError(QStringLiteral("합계를 내지 않는 항목입니다: ") + field);
}

double Context::groupSum(const QString &field) const
{
    return m_groupSums.value(sumIndex(field));
}

double Context::totalSum(const QString &field) const
{
    return m_totalSums.value(sumIndex(field));
}

bool IsBlank(const QVariant &value)
{
    // Null and strings of nothing but white space are blank; a numeric 0 is not.
    if (value.isNull())
        return true;
    // Read in place: an export asks this of every cell.
    return value.typeId() == QMetaType::QString
        && QStringView(*static_cast<const QString *>(value.constData())).trimmed().isEmpty();
}

QString FormatMask(double value, const QString &mask)
{
    // Only the part before the first ';' decides about zeros. Without a ';', indexOf() gives -1
    // and left(-1) keeps the whole mask.
    const QStringView positive = QStringView(mask).left(mask.indexOf(QLatin1Char(';')));
    // A mask with no '0' digit shows nothing for a value that rounds to zero at its decimals. With
    // "#,###.##" there are 2 decimals: 0.004 gives 0.4, rounds to 0 and is left empty, while 0.006
    // gives 0.6, rounds to 1 and is formatted. A mask such as ",0" skips this and prints its zero.
    if (!positive.contains(QLatin1Char('0'))) {
        const int dot = positive.indexOf(QLatin1Char('.'));
        const int decimals = dot < 0 ? 0 : int(positive.size() - dot - 1);
        if (std::round(std::fabs(value) * std::pow(10.0, decimals)) == 0)
            return {};
    }
    return FormatNumber(value, mask);
}

Element Text(const QRectF &box, const QString &text, Align align, const Font &font)
{
    return textElement(
        box, [text](const Context &) { return text; }, align, font);
}

Element Field(const QRectF &box, const QString &field, Align align, const Font &font)
{
    return textElement(
        box, [field](const Context &c) { return c.value(field).toString(); }, align, font);
}

Element Number(const QRectF &box, const QString &field, const QString &mask, Align align, const Font &font)
{
    return textElement(
        box,
        [field, mask](const Context &c) {
            const QVariant v = c.value(field);
            return IsBlank(v) ? QString() : FormatMask(v.toDouble(), mask);
        },
        align, font);
}

Element Computed(const QRectF &box, TextFn text, Align align, const Font &font)
{
    return textElement(box, std::move(text), align, font);
}

Element Line(const QPointF &from, const QPointF &to, double penWidth)
{
    Element e;
    e.kind = Element::Kind::Line;
    // The box only carries the two end points: topLeft() is from and bottomRight() is to, so its
    // width or height may be zero or negative.
    e.box = QRectF(from, to);
    e.penWidth = penWidth;
    return e;
}

Element Rect(const QRectF &box, bool greyFill, double penWidth)
{
    Element e;
    e.kind = Element::Kind::Rect;
    e.box = box;
    e.greyFill = greyFill;
    e.penWidth = penWidth;
    return e;
}

Element ApprovalBox(const QRectF &box, const QStringList &headings)
{
    Element e;
    e.kind = Element::Kind::ApprovalBox;
    e.box = box;
    e.headings = headings;
    return e;
}

TextFn PrintedAtText(const QString &format)
{
    return [format](const Context &c) { return c.printedAt().toString(format); };
}

// Belongs in the title, header or footer bands, whose texts are made in paintPage(). The other
// bands are resolved during layout, where the context gets no page number or page count.
TextFn PageOfPagesText()
{
    return [](const Context &c) {
        return QString::number(c.page()) + QStringLiteral(" / ") + QString::number(c.pageCount());
    };
}

QSizeF PageSetup::paperMm() const
{
    const QSizeF s = QPageSize(size).size(QPageSize::Millimeter);
    // The size comes in portrait and is turned for landscape: A4 becomes 297 x 210 mm. The margins
    // in bodyMm() are then taken from the turned sheet.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QRectF PageSetup::bodyMm() const
{
    return QRectF(QPointF(0, 0), paperMm()).marginsRemoved(margins);
}

Element Drawing(const QRectF &box, DrawFn draw)
{
    Element e;
    e.kind = Element::Kind::Drawing;
    e.box = box;
    e.draw = std::move(draw);
    return e;
}

// One band at its place on a page. The band pointer leads into the report the layouter was given,
// so that report must live as long as the pages do.
struct Document::Placed {
    const Band *band;
    QPointF at;        // millimetres from the paper's corner
    QStringList texts; // one per element; empty for page-bound bands
    double growth = 0; // millimetres the band grew by for its texts' lines
};

struct Document::Page {
    QList<Placed> placed;
};

// Fills the page list from the rows in a single pass. The context holds pointers to m_fields and
// to the report's sums, so a copied Layouter would still point into the first one.
class Layouter {
public:
    Layouter(const Report &report, RowSource &rows, QList<Document::Page> &pages)
        : m_report(report), m_rows(rows), m_pages(pages), m_fields(rows.fields()), m_body(report.page.bodyMm())
    {
        m_context.m_rows = &rows;
        m_context.m_fields = &m_fields;
        m_context.m_sumFields = &report.sums;
        m_context.m_groupSums.fill(0, report.sums.size());
        m_context.m_totalSums.fill(0, report.sums.size());
        m_context.m_printedAt = report.printedAt;
        // Row bands must end above the page footer, whose height is set aside on every page even
        // though paintPage() is what adds the footer.
        m_bottom = m_body.bottom() - report.pageFooter.height;
        for (const Band *b : {&report.titleBand, &report.pageHeader, &report.columnHeader, &report.groupHeader,
                              &report.detail, &report.groupFooter, &report.summary}) {
            if (b->height > m_bottom - m_body.top())
                throw ReportError(QStringLiteral("보고서의 띠가 용지보다 큽니다."));
        }
    }

    void run()
    {
        if (m_report.labels)
            runLabels(*m_report.labels);
        else
            runBands();
    }

private:
    void runBands()
    {
        newPage();
        bool first = true;
        QVariant groupKey;
        const bool grouped = !m_report.groupField.isEmpty();
        while (m_rows.next()) {
            if (grouped) {
                // A key is compared only with that of the row before, so the rows must come sorted
                // by the group field: keys A, B, A make three groups. The first flag opens a group
                // even when the first key is null and equals the empty groupKey.
                const QVariant key = m_context.value(m_report.groupField);
                if (first || key != groupKey) {
                    // The footer goes out before the counters are cleared, so it still shows the
                    // closed group's sums. For rows A 100, A 50, B 30 the first footer sees count
                    // 2 and sum 150, the second 1 and 30, and the summary a total of 180.
                    if (!first)
                        place(m_report.groupFooter);
                    // Cleared while the new header is placed, so that a page break there does not
                    // repeat a header for the group just closed.
                    m_inGroup = false;
                    m_context.m_groupCount = 0;
                    m_context.m_groupSums.fill(0);
                    groupKey = key;
                    // A group header never stands alone at a page's foot.
                    place(m_report.groupHeader, m_report.detail.height);
                    m_inGroup = true;
                }
            }
            first = false;
            // Counted before the detail is placed, so a detail's running number and sums include
            // its own row, while a group header sees zeros.
            ++m_context.m_groupCount;
            ++m_context.m_totalCount;
            for (int i = 0; i < m_report.sums.size(); ++i) {
                const double v = m_context.number(m_report.sums.at(i));
                m_context.m_groupSums[i] += v;
                m_context.m_totalSums[i] += v;
            }
            place(m_report.detail);
        }
        // The change of key closes each group but the last, which is closed here. With no rows no
        // group was opened and no footer is due.
        if (grouped && !first)
            place(m_report.groupFooter);
        m_inGroup = false;
        m_context.m_rows = nullptr; // the summary sees counters, not a row
        place(m_report.summary);
    }

    // Places one detail band per label cell, without title or header bands. Cells are numbered
    // through all pages, so page and position follow from division: with 3 columns and 8 rows a
    // page has 24 cells, and cell 25 is k = 1 on the second page. That is row 0, column 1 when
    // filling across, or row 1, column 0 when filling down.
    void runLabels(const LabelSetup &labels)
    {
        // The small surplus keeps a division that should be whole, but comes out just under it,
        // from losing a row of labels.
        const int rowsPerPage = qMax(1, int(std::floor(m_body.height() / labels.cellHeight + 1e-6)));
        const int columns = qMax(1, labels.columns);
        const int perPage = rowsPerPage * columns;
        // Starts past the labels already used on the sheet. More blanks than a page holds leave
        // whole empty pages in front.
        int cell = qMax(0, labels.leadingBlanks);
        while (m_rows.next()) {
            ++m_context.m_totalCount;
            const int pageIndex = cell / perPage;
            const int k = cell % perPage;
            ++cell;
            while (m_pages.size() <= pageIndex)
                m_pages.append(Document::Page{});
            // The cell number has already advanced, so a row that printWhen turns down leaves its
            // label empty instead of moving the next ones up.
            if (m_report.detail.printWhen && !m_report.detail.printWhen(m_context))
                continue;
            const int row = labels.fill == LabelSetup::Fill::AcrossThenDown ? k / columns : k % rowsPerPage;
            const int column = labels.fill == LabelSetup::Fill::AcrossThenDown ? k % columns : k / rowsPerPage;
            m_pages[pageIndex].placed.append(Document::Placed{
                &m_report.detail,
                {m_body.left() + column * labels.columnPitch, m_body.top() + row * labels.cellHeight},
                resolve(m_report.detail)});
        }
        // A report without rows still has one page, as runBands() also ensures by starting with
        // newPage().
        if (m_pages.isEmpty())
            m_pages.append(Document::Page{});
    }

    QStringList resolve(const Band &band) const
    {
        // One string per element, with an empty one for lines and boxes, because growthOf() and
        // paintPage() find the text by the element's index.
        QStringList texts;
        for (const Element &e : band.elements)
            texts.append(e.text ? e.text(m_context) : QString());
        return texts;
    }

    void newPage()
    {
        m_pages.append(Document::Page{});
        m_y = m_body.top();
        if (m_pages.size() == 1)
            placePageBound(m_report.titleBand);
        placePageBound(m_report.pageHeader);
        placePageBound(m_report.columnHeader);
    }

    // Stacks a band whose texts paintPage() will make. The empty text list is the mark for that.
    // Such a band neither grows nor asks printWhen.
    void placePageBound(const Band &band)
    {
        if (band.height <= 0)
            return;
        m_pages.last().placed.append(Document::Placed{&band, {m_body.left(), m_y}, {}});
        m_y += band.height;
    }

    // Places a band at m_y, on a new page if it does not fit. keepWith is room that must remain
    // below it: with m_bottom 280, m_y 270, a header of 8 and a detail of 6, 284 is too far and
    // the header moves on, though it would fit alone.
    void place(const Band &band, double keepWith = 0)
    {
        if (band.height <= 0 || (band.printWhen && !band.printWhen(m_context)))
            return;
        QStringList texts = resolve(band);
        const double growth = growthOf(band, texts);
        // The second condition breaks a page only if something already stands below its headers. A
        // band too tall for the room there is then placed anyway, where it would otherwise ask for
        // new pages without end.
        if (m_y + band.height + growth + keepWith > m_bottom + 1e-9 && m_y > pageTop()) {
            newPage();
            if (m_inGroup && &band != &m_report.groupHeader) {
                // Set only while the header is repeated, so its texts can tell a continued group
                // from a new one.
                m_context.m_continued = true;
                place(m_report.groupHeader);
                m_context.m_continued = false;
            }
        }
        m_pages.last().placed.append(Document::Placed{&band, {m_body.left(), m_y}, std::move(texts), growth});
        m_y += band.height + growth;
    }

    // What the band grows by: each line a text gains beyond its first.
    double growthOf(const Band &band, const QStringList &texts)
    {
        double growth = 0;
        // The band grows by its neediest text, not by the total: with lines of 4 mm, a text of 3
        // lines and one of 2 give 8 mm. One-line texts are left out because drawText() shrinks
        // them to fit instead of wrapping.
        for (int i = 0; i < band.elements.size(); ++i) {
            const Element &e = band.elements.at(i);
            if (e.kind != Element::Kind::Text || e.oneLine || texts.at(i).isEmpty())
                continue;
            const TextMeasure &m = m_measures.of(PaintFont(e.font));
            const int lines = m.lines(texts.at(i), e.box.width() * Unit);
            if (lines > 1)
                growth = qMax(growth, (lines - 1) * m.lineHeight() / Unit);
        }
        return growth;
    }

    // Where rows start on the current page, under its headers.
    double pageTop() const
    {
        // These must be the same bands that newPage() stacks; a header added there and not here
        // would make an empty page look as if it already held rows.
        double top = m_body.top() + m_report.pageHeader.height + m_report.columnHeader.height;
        if (m_pages.size() == 1)
            top += m_report.titleBand.height;
        return top + 1e-9;
    }

    const Report &m_report;
    RowSource &m_rows;
    QList<Document::Page> &m_pages;
    QStringList m_fields;
    QRectF m_body;
    double m_bottom = 0;
    // Top of the next band, in millimetres from the paper's upper edge.
    double m_y = 0;
    bool m_inGroup = false; // a group header placed and its footer not yet
    Context m_context;
    TextMeasures m_measures;
};

Document Document::layOut(const Report &report, RowSource &rows)
{
    // The layouter works on this copy, not on the caller's report, so the band pointers in the
    // pages stay valid after the caller's report is gone.
    auto copy = std::make_shared<Report>(report);
    // Fixed once here, so every page and every later printing of this document shows the same
    // time.
    if (!copy->printedAt.isValid())
        copy->printedAt = Clock::now();
    auto pages = std::make_shared<QList<Page>>();
    Layouter(*copy, rows, *pages).run();
    Document d;
    d.m_report = std::move(copy);
    d.m_pages = std::move(pages);
    return d;
}

int Document::pageCount() const
{
    return m_pages ? int(m_pages->size()) : 0;
}

QString Document::title() const
{
    return m_report ? m_report->title : QString();
}

QSizeF Document::paperMm() const
{
    return m_report ? m_report->page.paperMm() : QSizeF();
}

QPageLayout Document::pageLayout() const
{
    const PageSetup page = m_report ? m_report->page : PageSetup{};
    return QPageLayout(QPageSize(page.size), page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

void drawText(QPainter &p, const Element &e, const QRectF &box, const QString &text)
{
    const Qt::Alignment h = e.align == Align::Left ? Qt::AlignLeft
        : e.align == Align::Right                  ? Qt::AlignRight
                                                   : Qt::AlignHCenter;
    PaintText(p, box, text, PaintFont(e.font), h, e.oneLine ? TextFit::Shrink : TextFit::Wrap);
}

// An element's box in the band as it grew: what reaches the band's foot
// grows with it (a line there moves down).
QRectF grownBox(const Element &e, const Band &band, double growth)
{
    QRectF box = e.box;
    const double foot = band.height - 1e-6;
    // Only elements reaching the band's foot change. In a band 8 mm high that grew by 4, a line at
    // 8 moves to 12 and a frame from 0 to 8 now ends at 12, while a box from 1 to 6 stays as it
    // is.
    if (growth <= 0 || qMax(box.top(), box.bottom()) < foot)
        return box;
    if (e.kind == Element::Kind::Line && qMin(box.top(), box.bottom()) >= foot)
        return box.translated(0, growth);
    box.setBottom(box.bottom() + growth);
    return box;
}

void drawApprovalBox(QPainter &p, const Element &e, const QRectF &box)
{
    p.drawRect(box);
    // The caption column takes 7 mm, or an equal share if that is less. With 3 headings, a box 60
    // mm wide has a caption of 7 and cells of 53 / 3 = 17.7 mm; one 20 mm wide has four columns of
    // 5.
    const double caption = qMin(7.0 * Unit, box.width() / (e.headings.size() + 1));
    const double heading = qMin(5.0 * Unit, box.height() / 3);
    p.drawLine(QPointF(box.left() + caption, box.top()), QPointF(box.left() + caption, box.bottom()));
    Element glyph = e;
    glyph.align = Align::Center;
    glyph.font.points = 10;
    const QRectF upper(box.left(), box.top(), caption, box.height() / 2);
    drawText(p, glyph, upper, QStringLiteral("결"));
    drawText(p, glyph, upper.translated(0, box.height() / 2), QStringLiteral("재"));
    // Without headings only the caption is drawn, and the division below would be by zero.
    if (e.headings.isEmpty())
        return;
    const double w = (box.width() - caption) / e.headings.size();
    p.drawLine(QPointF(box.left() + caption, box.top() + heading), QPointF(box.right(), box.top() + heading));
    for (int i = 0; i < e.headings.size(); ++i) {
        const double x = box.left() + caption + i * w;
        if (i > 0)
            p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        glyph.font.points = 8;
        drawText(p, glyph, QRectF(x, box.top(), w, heading), e.headings.at(i));
    }
}

} // namespace

// Expects a painter whose unit is one millimetre, with the origin at the paper's corner. The page
// index counts from 0, and one out of range paints nothing.
void Document::paintPage(QPainter &painter, int page) const
{
    if (!m_pages || page < 0 || page >= m_pages->size())
        return;
    painter.save();
    // Undoes the Unit factor, so coordinates and font pixel sizes can be given in fine steps and
    // still come out in millimetres.
    painter.scale(1 / Unit, 1 / Unit);
    const QColor grey(0xD8, 0xD8, 0xD8);
    Context context;
    context.m_page = page + 1;
    context.m_pageCount = pageCount();
    context.m_printedAt = m_report->printedAt;
    const double width = m_report->page.bodyMm().width();
    const double footerTop = m_report->page.bodyMm().bottom() - m_report->pageFooter.height;

    // Works on its own list, so adding the footer does not change the pages that copies of the
    // document share.
    QList<Placed> placed = m_pages->at(page).placed;
    if (m_report->pageFooter.height > 0)
        placed.append(Placed{&m_report->pageFooter, {m_report->page.bodyMm().left(), footerTop}, {}});
    for (const Placed &pl : placed) {
        const Band &band = *pl.band;
        const QPointF origin = pl.at * Unit;
        if (band.greyFill)
            painter.fillRect(QRectF(origin, QSizeF(width * Unit, (band.height + pl.growth) * Unit)), grey);
        for (int i = 0; i < band.elements.size(); ++i) {
            const Element &e = band.elements.at(i);
            const QRectF box = toUnits(grownBox(e, band, pl.growth)).translated(origin);
            painter.setPen(QPen(Qt::black, e.penWidth * Unit));
            painter.setBrush(Qt::NoBrush);
            switch (e.kind) {
            case Element::Kind::Text:
                drawText(painter, e, box,
                         pl.texts.isEmpty() ? (e.text ? e.text(context) : QString()) : pl.texts.at(i));
                break;
            case Element::Kind::Line: painter.drawLine(box.topLeft(), box.bottomRight()); break;
            case Element::Kind::Rect:
                if (e.greyFill)
                    painter.fillRect(box, grey);
                painter.drawRect(box);
                break;
            case Element::Kind::ApprovalBox: drawApprovalBox(painter, e, box); break;
            case Element::Kind::Drawing:
                if (e.draw) {
                    // The clip and whatever the callback sets on the painter end with this
                    // element. The callback gets its box in Unit steps, not millimetres.
                    painter.save();
                    painter.setClipRect(box);
                    e.draw(painter, box);
                    painter.restore();
                }
                break;
            }
        }
    }
    painter.restore();
}

void Document::print(QPagedPaintDevice &device, int first, int last) const
{
    // Page numbers count from 0 and last is included; a negative last means up to the end.
    first = qMax(0, first);
    last = last < 0 ? pageCount() - 1 : qMin(last, pageCount() - 1);
    device.setPageLayout(pageLayout());
    // A printer may keep margins of its own; the origin goes back to the paper's corner.
    const QPointF offset = device.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("인쇄를 시작할 수 없습니다."));
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int i = first; i <= last; ++i) {
        // The device starts with a page open, so a new one is asked for only between pages.
        if (i > first && !device.newPage())
            throw ReportError(QStringLiteral("다음 쪽을 인쇄할 수 없습니다."));
        painter.save();
        painter.scale(dotsPerMm, device.logicalDpiY() / 25.4);
        // Comes after the scale, so the offset is applied in millimetres.
        painter.translate(-offset);
        paintPage(painter, i);
        painter.restore();
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("인쇄를 마칠 수 없습니다."));
}

void WritePdf(const Document &document, const QString &path)
{
    // Writes to a temporary file that replaces the target only in commit(). If print() throws,
    // commit() is not reached and an existing file at path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("파일을 만들 수 없습니다.\r\r") + file.errorString());
    {
        // The inner scope destroys the writer, which uses the file, before commit() closes it.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("Kivotra"));
        document.print(writer);
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("파일을 저장할 수 없습니다.\r\r") + file.errorString());
}

} // namespace kivotra::report
