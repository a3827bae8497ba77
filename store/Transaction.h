#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// One business operation: everything between construction and commit() is
// stored as a whole or not at all. Leaving the scope without commit() (an
// exception, an early return) rolls back.
//
// Several counters may write to one store: the transaction holds the store's
// write lock from its start, so what it reads stays true until it commits
// (other counters wait, up to the store's busy timeout).
// The commit was sent and the server's connection went before its answer
// came: the operation may or may not be stored. An operation that wrote a
// mark of its own with its rows (a sale's token) finds out after reconnecting.
class CommitOutcomeUnknown : public StoreError {
public:
    using StoreError::StoreError;
};

class Transaction {
public:
    // Reopens a server connection that was lost since the last operation.
    explicit Transaction(QSqlDatabase db); // throws StoreError when it cannot begin
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Keeps other writers from the table until commit: before taking a new
    // number from it or a total over it. Throws StoreError.
    void lockTable(const QString &table);

    // Durable once it returns. Throws StoreError, or CommitOutcomeUnknown when
    // the connection was lost during the commit.
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = true;
};

} // namespace kivotra
