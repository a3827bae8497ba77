#pragma once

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
class Transaction {
public:
    explicit Transaction(QSqlDatabase db); // throws StoreError when it cannot begin
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Keeps other writers from the table until commit: before taking a new
    // number from it or a total over it. Throws StoreError.
    void lockTable(const QString &table);

    void commit(); // throws StoreError; durable once it returns

private:
    QSqlDatabase m_db;
    bool m_open = true;
};

} // namespace kivotra
