#include "foundation/Transaction.h"

#include "foundation/Records.h"
#include "foundation/SqlDialect.h"
#include "foundation/StoreError.h"

namespace kivotra {

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    // Begun by hand, not by QSqlDatabase::transaction(): that begins a
    // deferred transaction, which reads without the write lock, so two
    // counters could both read a total and the later writer would fail.
    Exec(m_db, sql::BeginWrite());
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::lockTable(const QString &table)
{
    const QString lock = sql::LockTable(table);
    if (!lock.isEmpty())
        Exec(m_db, lock);
}

void Transaction::commit()
{
    if (!m_db.commit()) {
        const QSqlError error = m_db.lastError();
        m_db.rollback();
        m_open = false;
        throw StoreError(error);
    }
    m_open = false;
}

} // namespace kivotra
