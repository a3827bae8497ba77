/*
 * Turns the chart data of an analysis run into Qt Charts objects and shows, prints or saves them.
 * BuildChart makes a new QChart from one AnalyzeChart on each call. The pane keeps the data beside
 * its views, so render draws charts built afresh from that data instead of copying what the
 * widgets show. save picks a paint device by file extension and hands it to render, while saveAs
 * puts the file prompt and the error message around save.
 */
#include "analysis/WidgetAnalyzeChart.h"

#include "foundation/OperationError.h"
#include "foundation/Prompter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSaveFile>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace kivotra {

namespace {

// Category labels that fit side by side under the half-window pane.
constexpr int LabelRoom = 12;
// The size a chart is laid out at for files and prints, in pixels of 96 dpi.
constexpr QSizeF FileChartSize(1100, 420);

// NanumBarunGothic keeps a blank glyph of its own: NanumGothic's is shared
// with the control codes, and a chart printed to PDF would read back with
// U+0001 for every blank.
QFont chartFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("NanumBarunGothic"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString valueTitle(const AnalyzeChart &chart, const ChartScale &scale)
{
    // The unit comes from the same scale whose divisor shrinks the plotted values, so title and
    // bars agree.
    return (chart.counts ? QStringLiteral("고객 수") : QStringLiteral("금액")) + QStringLiteral(" (") + scale.unit
        + QLatin1Char(')');
}

QAbstractAxis *categoryAxis(const AnalyzeChart &chart)
{
    // Twelve categories still get a label each; a thirteenth switches to the numeric axis below.
    if (chart.categories.size() <= LabelRoom) {
        auto *axis = new QBarCategoryAxis;
        axis->append(chart.categories);
        return axis;
    }
    // Too many to name each: some labelled, the bars still one per category.
    auto *axis = new QCategoryAxis;
    // Bars are centred on whole numbers, so the range reaches half a category past both ends: 31
    // days give -0.5 to 30.5. A range of 0 to 30 would cut the outer bars in half.
    axis->setRange(-0.5, chart.categories.size() - 0.5);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // QCategoryAxis drops a label that repeats an earlier one or whose position does not rise, so
    // the pairs must come in rising index order with distinct texts.
    for (const auto &[index, label] : CategoryLabels(chart, LabelRoom))
        axis->append(label, index);
    return axis;
}

QCategoryAxis *valueAxis(const AnalyzeChart &chart, const ChartScale &scale)
{
    auto *axis = new QCategoryAxis;
    // Top and ticks are in divided units, as are the values BuildChart plots against them.
    axis->setRange(0, scale.top);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < scale.ticks.size(); ++i)
        axis->append(scale.labels.at(i), scale.ticks.at(i));
    axis->setTitleText(valueTitle(chart, scale));
    axis->setTitleFont(chartFont(9));
    return axis;
}

// The tooltip of a bar or point while the pointer is over it.
void showValue(const AnalyzeChart &chart, const ChartSeries &series, bool on, int category)
{
    if (!on) {
        QToolTip::hideText();
        return;
    }
    // The value comes from the series itself, not the divided one on the chart, so the tooltip
    // shows the full amount. QList::value yields an empty name or 0 for a category out of range.
    QToolTip::showText(QCursor::pos(),
                       series.name + QStringLiteral(" · ") + chart.categories.value(category)
                           + QStringLiteral(" : ") + ChartValueText(chart, series.values.value(category)));
}

} // namespace

QChart *BuildChart(const AnalyzeChart &data)
{
    // One scale serves bars and lines alike, because both hang on the same value axis.
    const ChartScale scale = ScaleFor(data);
    auto *chart = new QChart;
    chart->setTitle(data.title);
    chart->setTitleFont(chartFont(11, true));
    chart->setFont(chartFont(9));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(chartFont(9));
    // Bars and lines count together: one bar series with one line shows the legend, a single
    // series does not.
    chart->legend()->setVisible(data.bars.size() + data.lines.size() > 1);

    QAbstractAxis *x = categoryAxis(data);
    // An axis without categories would draw its title outside the chart.
    if (!data.categories.isEmpty())
        x->setTitleText(data.categoryTitle);
    x->setTitleFont(chartFont(9));
    x->setLabelsFont(chartFont(8));
    QCategoryAxis *y = valueAxis(data, scale);
    y->setLabelsFont(chartFont(8));
    // The axes must belong to the chart before a series can attach to them, and each series must
    // be added before its attachAxis calls.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    QAbstractBarSeries *bars = data.stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    for (const ChartSeries &s : data.bars) {
        auto *set = new QBarSet(s.name);
        set->setPen(Qt::NoPen); // thin bars of many days stay solid
        // With a divisor of 10000, a value of 250000 is plotted as 25.
        for (const double v : s.values)
            *set << v / scale.divisor;
        // The lambda holds copies of the chart data and the series, since the chart outlives the
        // caller's reference. With the set as context, the connection ends when the set is
        // deleted.
        QObject::connect(set, &QBarSet::hovered, set,
                         [data, s](bool on, int index) { showValue(data, s, on, index); });
        bars->append(set);
    }
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(y);
    for (const ChartSeries &s : data.lines) {
        auto *line = new QLineSeries;
        line->setName(s.name);
        line->setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
        // A point's x is its category index, which puts it over the centre of that category's bar.
        for (int i = 0; i < s.values.size(); ++i)
            line->append(i, s.values.at(i) / scale.divisor);
        // The line reports a position, not an index; rounding finds the nearest category, so x =
        // 2.4 shows category 2.
        QObject::connect(line, &QLineSeries::hovered, line,
                         [data, s](const QPointF &at, bool on) { showValue(data, s, on, qRound(at.x())); });
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    return chart;
}

AnalyzeChartPane::AnalyzeChartPane(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("ChartPane"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_menu->setObjectName(QStringLiteral("ChartMenu"));
    m_menu->addAction(QStringLiteral("그림 파일로 저장 (PNG)"), this,
                      [this] { saveAs(QStringLiteral("PNG 그림 파일 (*.png)"), QStringLiteral("png")); });
    m_menu->addAction(QStringLiteral("SVG 파일로 저장"), this,
                      [this] { saveAs(QStringLiteral("SVG 그림 파일 (*.svg)"), QStringLiteral("svg")); });
    m_menu->addAction(QStringLiteral("PDF 파일로 저장"), this,
                      [this] { saveAs(QStringLiteral("PDF 문서 (*.pdf)"), QStringLiteral("pdf")); });
    // The chart views leave right clicks to their parent, so this one menu serves the whole pane.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->exec(mapToGlobal(at)); });
}

// Replaces all views and keeps the data for render and save. An empty list leaves the pane blank,
// which is how a failed run clears it.
void AnalyzeChartPane::setCharts(const QList<AnalyzeChart> &charts)
{
    qDeleteAll(m_views);
    m_views.clear();
    m_charts = charts;
    for (const AnalyzeChart &data : charts) {
        auto *view = new QChartView(BuildChart(data), this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setContextMenuPolicy(Qt::NoContextMenu); // the pane's menu
        view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_layout->addWidget(view, 1);
        m_views.append(view);
    }
}

void AnalyzeChartPane::render(QPainter &painter, const QRectF &target) const
{
    // Also keeps the divisions by the chart count below from dividing by zero.
    if (m_charts.isEmpty())
        return;
    // Side by side in a wide strip (above a printed table), else one above
    // the other as the pane shows them.
    const auto count = double(m_charts.size());
    // A strip of 270 by 75 is wider than twice its height, so two charts get 135 by 75 each; a
    // page of 277 by 190 is not, so they get 277 by 95 each.
    const bool row = target.width() > 2 * target.height();
    const QSizeF part =
        row ? QSizeF(target.width() / count, target.height()) : QSizeF(target.width(), target.height() / count);
    for (int i = 0; i < m_charts.size(); ++i) {
        // A scene of its own at a fixed layout width, scaled into its part,
        // so the print does not depend on how wide the pane is on screen.
        QGraphicsScene scene;
        QChart *chart = BuildChart(m_charts.at(i));
        // The scene takes ownership, so the chart is freed with it at the end of each turn.
        scene.addItem(chart);
        const QPointF at = target.topLeft() + (row ? QPointF(i * part.width(), 0) : QPointF(0, i * part.height()));
        // The width is always 1100 and the height follows the part's proportions: a part of 550 by
        // 300 is laid out at 1100 by 600. Equal proportions let the chart fill its part without
        // margins.
        const QSizeF size(FileChartSize.width(), FileChartSize.width() * part.height() / part.width());
        chart->resize(size);
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        scene.render(&painter, QRectF(at, part), scene.sceneRect(), Qt::KeepAspectRatio);
    }
}

void AnalyzeChartPane::save(const QString &path) const
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // Height for one chart is kept even when there are none, so the image or drawing never has a
    // height of zero.
    const QSizeF size(FileChartSize.width(), FileChartSize.height() * std::max<qsizetype>(m_charts.size(), 1));
    const auto failed = [&] { return OperationError(QStringLiteral("그래프를 저장할 수 없습니다: ") + path); };
    if (extension == QLatin1String("png")) {
        // Twice the layout size for sharper text and lines: one chart becomes 2200 by 840 pixels.
        QImage image((size * 2).toSize(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        render(painter, QRectF(QPointF(0, 0), size * 2));
        painter.end();
        // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
        // as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            throw failed();
    } else if (extension == QLatin1String("svg")) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw failed();
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), size));
        svg.setTitle(m_charts.isEmpty() ? QString() : m_charts.first().title);
        QPainter painter(&svg);
        render(painter, QRectF(QPointF(0, 0), size));
        // Ending the painter makes the generator write the drawing to the file, so it has to come
        // before commit.
        painter.end();
        if (!file.commit())
            throw failed();
    } else if (extension == QLatin1String("pdf")) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw failed();
        {
            // The painter and then the writer are destroyed at the end of this block, which
            // completes the PDF in the file before commit.
            QPdfWriter pdf(&file);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
            pdf.setTitle(m_charts.isEmpty() ? QString() : m_charts.first().title);
            QPainter painter(&pdf);
            const QRectF page = pdf.pageLayout().paintRectPixels(pdf.resolution());
            // The painter's origin already lies at the margin corner, so only the size of the
            // paint area is used; its offset would add the margins twice.
            render(painter, QRectF(QPointF(0, 0), page.size()));
        }
        if (!file.commit())
            throw failed();
    } else {
        throw OperationError(QStringLiteral("그래프는 PNG, SVG, PDF 파일로만 저장할 수 있습니다."));
    }
}

void AnalyzeChartPane::saveAs(const QString &filter, const QString &extension)
{
    if (m_charts.isEmpty())
        return;
    QString path = prompt().saveFileName(QStringLiteral("그래프 저장"), {}, filter);
    if (path.isEmpty())
        return;
    // A missing or different suffix gets the chosen one appended: "sales.jpg" becomes
    // "sales.jpg.png", while "sales.PNG" stays, as save ignores case.
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension;
    try {
        save(path);
    } catch (const OperationError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
}

} // namespace kivotra
