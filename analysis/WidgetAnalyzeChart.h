#pragma once

#include "analysis/AnalyzeCharts.h"

#include <QList>
#include <QWidget>

class QChart;
class QChartView;
class QMenu;
class QPainter;
class QRectF;
class QVBoxLayout;

namespace kivotra {

// The analysis window's chart pane: one chart view per chart of the run,
// with tooltips giving each bar's exact value and a context menu that saves
// the charts as a picture (PNG), a drawing (SVG) or a PDF document.
class AnalyzeChartPane : public QWidget {
    Q_OBJECT
public:
    explicit AnalyzeChartPane(QWidget *parent = nullptr);

    void setCharts(const QList<AnalyzeChart> &charts);
    const QList<AnalyzeChart> &charts() const { return m_charts; }
    QList<QChartView *> views() const { return m_views; }
    QMenu *ContextMenu() const { return m_menu; }

    // Draws the charts into `target` as vectors, side by side in a wide strip
    // and else one above the other, at a layout of their own whatever the
    // pane shows now (prints, PDF, SVG).
    void render(QPainter &painter, const QRectF &target) const;
    // Writes the charts in the format of the file's extension: png, svg or
    // pdf. Throws OperationError when the file cannot be written.
    void save(const QString &path) const;

private:
    void saveAs(const QString &filter, const QString &extension);

    QList<AnalyzeChart> m_charts;
    QList<QChartView *> m_views;
    QVBoxLayout *m_layout;
    QMenu *m_menu;
};

// A chart of the run as Qt Charts draws it; the caller owns it.
QChart *BuildChart(const AnalyzeChart &chart);

} // namespace kivotra
