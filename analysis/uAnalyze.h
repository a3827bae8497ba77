#pragma once

#include "analysis/AnalyzeConditions.h"
#include "analysis/AnalyzeQuery.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QSplitter;

namespace kivotra {

class TDateBox;
class AnalyzeCaptions;
class AnalyzeChartPane;

// "고객 분석": the five query sets over customers and sales, narrowed by
// range conditions and sorted on the customer and sales sets; totals,
// export, print, bulk SMS and DM labels read the same run.
class TFrmAnalyze : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAnalyze(QWidget *parent = nullptr);
    ~TFrmAnalyze() override;

    void ComboBox1Change();
    void RunQuerySet();
    void SaveLayout();
    void RestoreLayout();

    // The grid's context menu, its entries enabled for the chosen set.
    QMenu *PopupMenu() const { return PopupMenu1; }
    void UpdateMenu();

    void MenuFilterClick();
    void MenuFilterClearClick();
    void MenuHideClick();
    void MenuShowAllClick();
    void MenuSortClick(bool descending);
    void MenuSumClick();
    void MenuDmLabelClick();
    void btnMessageClick();
    void btnSaveClick();
    void btnPrintClick();
    // "그래프": shows or hides the charts of the run beside the grid.
    void btnChartClick();

    void done(int result) override;

private:
    AnalyzeRequest currentRequest() const;
    bool isOpen() const { return m_set.has_value() && m_open; }
    // The grid's selected column: its result name and title.
    std::optional<std::pair<QString, QString>> selectedColumn() const;
    bool isNumberColumn(const QString &field) const;
    QString layoutSection() const;
    void applyDefaultLayout();
    void refillConditions();
    void refreshCharts();

    QComboBox *ComboBox1;
    TDateBox *Edit1;
    TDateBox *Edit2;
    QLabel *lblCount;
    QPushButton *btnMessage;
    QTableView *DBGrid1;
    QListWidget *ListBox1;
    QProgressBar *ProgressBar1;
    QPushButton *btnChart;
    AnalyzeChartPane *ChartPane;
    QSplitter *ChartSplitter;
    QMenu *PopupMenu1;
    struct Actions;
    std::unique_ptr<Actions> m_actions;
    AnalyzeCaptions *m_captions;

    std::optional<AnalyzeSet> m_set;
    bool m_open = false;
    // The run the grid shows: what every reader of the result (totals,
    // export, print, SMS list, labels) reads, whatever the period boxes
    // hold since.
    AnalyzeRequest m_run;
    AnalyzeQuery m_query;
    TMyCollection m_conditions;
    QString m_sortField;
    bool m_descending = false;
};

} // namespace kivotra
