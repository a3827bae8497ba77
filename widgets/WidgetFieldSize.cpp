#include "widgets/WidgetFieldSize.h"

#include "store/Schema.h"
#include "text/Cp949.h"

#include <QLineEdit>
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

} // namespace kivotra
