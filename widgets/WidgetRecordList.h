#pragma once

#include "widgets/WidgetListGrid.h"

#include <QDialog>

class QTableView;

namespace kivotra {

class StoreModel;

// A register window built in code: "추가", "수정" and "삭제" at the left and
// "닫기" at the right above a grid of one table. The grid's Insert, Enter,
// Delete and Esc and a double click run what the buttons run; the subclass
// says what adding, editing and deleting a record mean.
class RecordListDialog : public QDialog {
    Q_OBJECT
public:
    QTableView *DBGrid1;

protected:
    struct Hints {
        QString insert, edit, remove, close; // the buttons' tool tips
    };
    RecordListDialog(const QString &table, const QStringList &order, const ListGrid::Options &options,
                     const Hints &hints, QWidget *parent);

    virtual void btnInsertClick() = 0;
    virtual void btnEditClick() = 0;
    virtual void btnDeleteClick() = 0;

    ListGrid &grid() const { return *m_grid; }

private:
    StoreModel *m_records;
    ListGrid *m_grid;
};

} // namespace kivotra
