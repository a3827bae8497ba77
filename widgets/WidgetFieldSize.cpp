#include "widgets/WidgetFieldSize.h"

#include "store/Schema.h"
#include "text/Cp949.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QValidator>

namespace kivotra {

namespace {

class FieldSizeValidator : public QValidator {
public:
    FieldSizeValidator(int bytes, QObject *parent) : QValidator(parent), m_bytes(bytes) {}

    State validate(QString &input, int &) const override
    {
        return cp949Length(input) <= m_bytes ? Acceptable : Invalid;
    }
    void fixup(QString &input) const override { input = cutToBytes(input, m_bytes); }

private:
    int m_bytes;
};

} // namespace

void LimitToField(QLineEdit &box, const QString &table, const QString &field)
{
    const TableDef *def = FindTable(table);
    const FieldDef *f = def ? def->field(field) : nullptr;
    if (!f || f->type != FieldType::Text || f->size <= 0)
        return;
    // A character takes at least a byte, so the character limit holds too.
    // A box with a validator of its own (phone numbers, whole numbers) takes
    // Latin characters only and keeps it.
    box.setMaxLength(f->size);
    if (!box.validator())
        box.setValidator(new FieldSizeValidator(f->size, &box));
}

void LimitToFields(const QString &table, const QList<std::pair<QLineEdit *, QString>> &boxes)
{
    for (const auto &[box, field] : boxes)
        LimitToField(*box, table, field);
}

int WidthOfBytes(const QFontMetrics &metrics, int bytes)
{
    // A digit is as wide as most Latin letters and half a Hangul syllable,
    // wider than the font's average character.
    return metrics.horizontalAdvance(QString(qMax(bytes, 0), QLatin1Char('0')));
}

void WidenToBytes(QLineEdit &box, int bytes)
{
    // The frame and the text margins of a line box.
    constexpr int Frame = 12;
    box.setMinimumWidth(qMax(box.minimumWidth(), WidthOfBytes(box.fontMetrics(), bytes) + Frame));
}

void WidenColumnToBytes(QTableView &grid, int column, int bytes)
{
    // The cell's margins and its grid line.
    constexpr int Margins = 12;
    QHeaderView *header = grid.horizontalHeader();
    header->resizeSection(column,
                          qMax(header->sectionSize(column), WidthOfBytes(grid.fontMetrics(), bytes) + Margins));
}

void WidenColumnsToFields(QTableView &grid, const QString &table)
{
    const TableDef *def = FindTable(table);
    if (!def || !grid.model())
        return;
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        const QString name = grid.model()->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        const FieldDef *field = def->field(name);
        if (field && field->type == FieldType::Text)
            WidenColumnToBytes(grid, c, field->size);
    }
}

void FitWindowToGrid(QWidget &window, QTableView &grid)
{
    // Room for the window's own frame on the screen.
    constexpr int WindowFrame = 40;
    if (window.layout())
        window.layout()->activate();
    const QHeaderView *rows = grid.verticalHeader();
    const int needed = grid.horizontalHeader()->length() + (rows->isHidden() ? 0 : rows->sizeHint().width())
        + grid.verticalScrollBar()->sizeHint().width() + 2 * grid.frameWidth();
    const int wanted = window.width() + needed - grid.width();
    const int room = window.screen() ? window.screen()->availableGeometry().width() - WindowFrame : wanted;
    if (wanted > window.width())
        window.resize(qMax(window.width(), qMin(wanted, room)), window.height());
}

} // namespace kivotra
