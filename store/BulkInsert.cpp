#include "store/BulkInsert.h"

#include "store/SqlDialect.h"
#include "store/StoreError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace kivotra {

sqlite3 *SqliteHandleOf(const QSqlDatabase &db)
{
    const QVariant v = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

BulkInsert::BulkInsert(QSqlDatabase db, const QString &table, const QStringList &fields) : m_query(db)
{
    QStringList names, marks;
    for (const QString &f : fields) {
        names << sql::Name(db, f);
        marks << QStringLiteral("?");
    }
    const QString statement =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(sql::Name(db, table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    m_sqlite = SqliteHandleOf(db);
    if (!m_sqlite) {
        if (!m_query.prepare(statement))
            throw StoreError(m_query.lastError());
        return;
    }
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
}

BulkInsert::~BulkInsert()
{
    sqlite3_finalize(m_statement);
}

void BulkInsert::bind(int field, const QVariant &value)
{
    if (!m_statement) {
        m_query.bindValue(field, value);
        return;
    }
    const int at = field + 1;
    int rc;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_statement, at);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: rc = sqlite3_bind_int64(m_statement, at, value.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(m_statement, at, value.toDouble()); break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
}

void BulkInsert::exec()
{
    if (!m_statement) {
        if (!m_query.exec())
            throw StoreError(m_query.lastError());
        return;
    }
    const int rc = sqlite3_step(m_statement);
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (rc != SQLITE_DONE)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
}

} // namespace kivotra
