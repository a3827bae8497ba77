#pragma once

#include <QList>
#include <QString>
#include <utility>

class QLineEdit;

namespace kivotra {

// A box bound to a text field of the table stops taking characters once its
// text fills the field's size in code page 949 bytes (a Hangul syllable
// counts two), so nothing typed is cut silently when it is stored. Boxes of
// fields that are not text are left alone.
void LimitToField(QLineEdit &box, const QString &table, const QString &field);
void LimitToFields(const QString &table, const QList<std::pair<QLineEdit *, QString>> &boxes);

} // namespace kivotra
