#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kivotra::test {

// The first value of the first row a query on the open store gives; invalid
// when it gives no row. Throws StoreError on a bad statement.
QVariant scalar(const QString &sql, const QVariantList &values = {});

// Every value of the first row; empty when the query gives no row. Numbers
// come as numbers on either engine (text made of them would not: a server
// writes 3000 where SQLite writes 3000.0).
QVariantList firstRow(const QString &sql, const QVariantList &values = {});

// The first value of every row, as text, in the query's order.
QStringList texts(const QString &sql, const QVariantList &values = {});

// Makes the store refuse a write to the table, as a full disk would: the
// event is "INSERT", "UPDATE" or "UPDATE OF column"; the condition, when
// given, is on NEW (e.g. "NEW.Janpay > 1e9"), and the refusal carries the
// message. On either engine.
void RefuseWrites(const QString &table, const QString &event, const QString &condition = {},
                  const QString &message = QStringLiteral("refused"));

} // namespace kivotra::test
