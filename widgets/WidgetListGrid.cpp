/*
 * Keeps the columns, the current record and the record keys of a table view steady while its model
 * is reset. Before a reset the current Num is noted in m_keepNum; after it the columns are
 * arranged if the fields changed, the saved layout is put back and the row with that Num is
 * selected, or else the first row. refresh() and removeCurrent() choose the Num beforehand and
 * leave the selecting to the same reset handlers.
 */
#include "widgets/WidgetListGrid.h"

#include "store/StoreModel.h"
#include "widgets/WidgetGridLayout.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace kivotra {

// Becomes a child of the grid and is deleted with it; the model is held by reference and not
// owned.
ListGrid::ListGrid(QTableView &grid, StoreModel &model, Keys keys, Options options)
    : QObject(&grid), m_grid(grid), m_model(model), m_keys(std::move(keys)), m_options(std::move(options))
{
    m_grid.setModel(&m_model);
    m_grid.installEventFilter(this);
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, &ListGrid::aboutToReset);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ListGrid::afterReset);
    arrange();
    restoreLayout();
}

bool ListGrid::arrange()
{
    // The header keeps its sections across model resets that keep the
    // columns: arranging again would throw away what the operator or the
    // saved layout set. A model closed and opened again (a restore or a
    // repair closes every table) comes back with a header built anew, every
    // field shown in table order: that one is arranged again.
    QStringList fields;
    for (int c = 0; c < m_model.columnCount(); ++c)
        fields << m_model.record().fieldName(c);
    if (fields.isEmpty() || fields == m_arrangedFields)
        return false;
    m_arrangedFields = fields;
    m_neverShown.clear();
    QHeaderView *header = m_grid.horizontalHeader();
    const QStringList &shown = m_options.columns;
    for (int c = 0; c < fields.size(); ++c) {
        const bool listed = shown.isEmpty() || shown.contains(fields[c], Qt::CaseInsensitive);
        const bool hidden = m_model.isHidden(c) || !listed;
        header->setSectionHidden(c, hidden);
        if (hidden)
            m_neverShown << fields[c];
    }
    // Places are filled from the left. With table order A, B, C and columns C, A, the first step
    // gives C, A, B and the second finds A already at 1. A name that is no field of the model is
    // skipped.
    for (int i = 0; i < shown.size(); ++i) {
        const int c = m_model.column(shown[i]);
        if (c >= 0)
            header->moveSection(header->visualIndex(c), i);
    }
    return true;
}

qint64 ListGrid::currentNum() const
{
    const int row = currentRow();
    return row < 0 ? 0 : m_model.value(row, QStringLiteral("Num")).toLongLong();
}

int ListGrid::currentRow() const
{
    const int row = m_grid.currentIndex().row();
    // An invalid index has row -1, which passes through as "none".
    return row < m_model.rowCount() ? row : -1;
}

bool ListGrid::select(qint64 num)
{
    const int row = num ? m_model.rowOfNum(num) : -1;
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

void ListGrid::selectRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    // Keep the column the operator was in, unless it is gone or hidden.
    int column = m_grid.currentIndex().column();
    if (column < 0 || m_grid.isColumnHidden(column)) {
        column = m_options.focusField.isEmpty() ? -1 : m_model.column(m_options.focusField);
        if (column < 0)
            column = m_grid.horizontalHeader()->logicalIndex(0);
        // The wanted column may be hidden as well: the header is then walked from the left, in the
        // order seen on screen, until a shown column turns up.
        for (int visual = 0; column >= 0 && m_grid.isColumnHidden(column) && visual < m_model.columnCount();
             ++visual)
            column = m_grid.horizontalHeader()->logicalIndex(visual);
    }
    const QModelIndex at = m_model.index(row, qMax(0, column));
    m_grid.setCurrentIndex(at);
    m_grid.scrollTo(at);
}

void ListGrid::refresh(qint64 keepNum)
{
    // Set before the model is read, so that aboutToReset() finds a Num already chosen and leaves
    // it alone.
    m_keepNum = keepNum ? keepNum : currentNum();
    m_model.refresh();
}

void ListGrid::aboutToReset()
{
    if (!m_keepNum)
        m_keepNum = currentNum();
}

void ListGrid::afterReset()
{
    if (m_model.columnCount() == 0)
        m_arrangedFields.clear(); // closed: the view dropped its sections
    else if (arrange())
        restoreLayout();
    const qint64 keep = m_keepNum;
    // Cleared before selecting: a Num left here would make the next reset return to this record
    // instead of the one current by then.
    m_keepNum = 0;
    if (!select(keep))
        selectRow(0);
}

void ListGrid::removeCurrent(const std::function<bool(qint64)> &remove)
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Of five rows, deleting row 1 picks row 2 and deleting row 4 picks row 3; a single row gives
    // -1 and so next = 0. Both Nums are read before remove runs, while the row numbers still hold.
    const int neighbour = row + 1 < m_model.rowCount() ? row + 1 : row - 1;
    const qint64 next = neighbour >= 0 ? m_model.value(neighbour, QStringLiteral("Num")).toLongLong() : 0;
    const qint64 num = m_model.value(row, QStringLiteral("Num")).toLongLong();
    if (!remove(num))
        return;
    refresh(next ? next : num);
}

void ListGrid::saveLayout() const
{
    if (!m_options.layoutSection.isEmpty())
        SaveGridLayout(m_grid, m_options.layoutSection);
}

void ListGrid::restoreLayout()
{
    if (!m_options.layoutSection.isEmpty())
        RestoreGridLayout(m_grid, m_options.layoutSection, m_neverShown);
}

bool ListGrid::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The Enter of the number pad carries KeypadModifier and must still count; a key with Shift,
    // Ctrl or Alt is left to the grid.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const std::function<void()> *action = nullptr;
    switch (key->key()) {
    case Qt::Key_Insert: action = &m_keys.insert; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: action = &m_keys.edit; break;
    case Qt::Key_Delete: action = &m_keys.remove; break;
    case Qt::Key_Space: action = &m_keys.find; break;
    case Qt::Key_Escape: action = &m_keys.escape; break;
    default: return false;
    }
    if (!*action)
        return false;
    (*action)();
    return true;
}

} // namespace kivotra
