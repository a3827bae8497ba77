#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTableView;

namespace kivotra {

class StoreModel;

// The grid of a list window over a StoreModel: the columns the layout hides
// stay hidden, the current record is kept by its Num whenever the model is
// read again (by this helper or by anyone else), the record next to a
// deleted one becomes current, the record keys work, and the column layout
// can be kept in a section of Kivotra.ini.
class ListGrid : public QObject {
    Q_OBJECT
public:
    // The record keys of the grid; a key without an action keeps its
    // ordinary meaning in the grid.
    struct Keys {
        std::function<void()> insert; // Insert
        std::function<void()> edit;   // Enter
        std::function<void()> remove; // Delete
        std::function<void()> find;   // Space
        std::function<void()> escape; // Esc
    };
    struct Options {
        // Fields shown, in this order; empty: every field the layout shows,
        // in table order. Applied before any saved layout, once for every
        // opening of the model.
        QStringList columns;
        // Section of Kivotra.ini keeping the layout; empty: none is kept.
        QString layoutSection;
        // Column of the current cell when a row is selected; empty: the
        // first shown column.
        QString focusField;
    };

    ListGrid(QTableView &grid, StoreModel &model, Keys keys, Options options);

    // Num of the current record; 0 when there is none.
    qint64 currentNum() const;
    // The current row; -1 when there is none.
    int currentRow() const;
    // Makes the record current; false when it is not in the selection.
    bool select(qint64 num);
    void selectRow(int row);
    // Reads the rows again; the record keepNum (the current one when 0)
    // stays current, else the first row becomes current.
    void refresh(qint64 keepNum = 0);
    // Runs remove on the current record (asking first is remove's own
    // business); when it returns true the record below, or above at the end
    // of the list, becomes current. Nothing without a current record.
    void removeCurrent(const std::function<bool(qint64 num)> &remove);

    void saveLayout() const;
    void restoreLayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the grid was arranged anew: its model came with other columns.
    bool arrange();
    void aboutToReset();
    void afterReset();

    QTableView &m_grid;
    StoreModel &m_model;
    Keys m_keys;
    Options m_options;
    QStringList m_arrangedFields; // the model's fields the header was arranged for
    QStringList m_neverShown;     // fields the arrangement hides: no saved layout shows them
    qint64 m_keepNum = 0;
};

} // namespace kivotra
