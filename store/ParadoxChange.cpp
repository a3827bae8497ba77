/*
 * Changes the declared length of a text field by one of two routes. Where the dialect can widen in
 * place, one statement does it; otherwise the stored CREATE statement is edited, a copy is made
 * and filled from it, and the copy takes over the old table's name, numbering and indexes. All
 * changes of either route run inside one Transaction that is committed last.
 */
#include "store/ParadoxChange.h"

#include "store/Records.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace kivotra {

void TParadoxChange::ChangeFieldSize(const QString &fieldName, qint16 newSize) const
{
    // The false keeps Qt from opening the connection here, so the caller must have opened it.
    QSqlDatabase db = QSqlDatabase::database(DatabaseName, false);
    if (sql::WidensInPlace(db)) {
        const TableDef *table = FindTable(TableName);
        const FieldDef *field = table ? table->field(fieldName) : nullptr;
        if (!field || field->type != FieldType::Text)
            throw StoreError(QStringLiteral("No text field %1 in %2").arg(fieldName, TableName));
        Transaction tx(db);
        Exec(db, sql::WidenColumn(db, *table, *field, newSize));
        tx.commit();
        return;
    }
    const QString temp = TableName + QLatin1String("_resize");

    QSqlQuery schema = Exec(db, sql::TableDefinitions(), {TableName});
    QString tableSql;
    QStringList indexSql;
    // The row of type "table" fills tableSql; each other row is appended to indexSql.
    while (schema.next())
        (schema.value(0).toString() == QLatin1String("table") ? tableSql : indexSql.emplace_back()) =
            schema.value(1).toString();
    // Ends the read, since SQLite refuses to drop a table while a SELECT is still active.
    schema.finish();
    if (tableSql.isEmpty())
        throw StoreError(QStringLiteral("No table %1").arg(TableName));

    // The field's declaration: its name, quoted or not, then VARCHAR(n).
    const QRegularExpression field(QStringLiteral("([\"`\\[]?%1[\"`\\]]?\\s+VARCHAR\\s*\\()\\s*\\d+\\s*\\)")
                                       .arg(QRegularExpression::escape(fieldName)),
                                   QRegularExpression::CaseInsensitiveOption);
    // Checked first because a replace without a match would change nothing and raise no error.
    if (!tableSql.contains(field))
        throw StoreError(QStringLiteral("No text field %1 in %2").arg(fieldName, TableName));
    // With newSize 40 the replacement text is "\140)". The pattern has a single group, so Qt reads
    // this as group 1 followed by "40)", turning VARCHAR(20) into VARCHAR(40). More groups in the
    // pattern could change that reading.
    tableSql.replace(field, QStringLiteral("\\1%1)").arg(newSize));
    // Point the definition at the new table's name.
    const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"[^\"]+\"|\\S+)"),
                                  QRegularExpression::CaseInsensitiveOption);
    tableSql.replace(head, QStringLiteral("CREATE TABLE \"%1\"").arg(temp));

    Transaction tx(db);
    Exec(db, tableSql);
    // SELECT * fits because the copy has the same columns in the same order.
    Exec(db, QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%2\"").arg(temp, TableName));
    // Keep the row numbering where it was, deleted rows at the end included.
    QSqlQuery seq(db);
    // Read before the DROP, as SQLite forgets a table's numbering along with the table.
    seq.prepare(sql::LastRowNumber());
    seq.addBindValue(TableName);
    const bool numbered = seq.exec() && seq.next();
    const QVariant lastNum = numbered ? seq.value(0) : QVariant();
    seq.finish();
    Exec(db, QStringLiteral("DROP TABLE \"%1\"").arg(TableName));
    Exec(db, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(temp, TableName));
    if (lastNum.isValid())
        Exec(db, sql::SetLastRowNumber(), {lastNum, TableName});
    // The old indexes went with the dropped table, so their names are free and their statements
    // find TableName again.
    for (const QString &sql : indexSql)
        Exec(db, sql);
    tx.commit();
}

} // namespace kivotra
