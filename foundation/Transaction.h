#pragma once

#include <QSqlDatabase>

namespace kivotra {

// One business operation: everything between construction and commit() is
// stored as a whole or not at all. Leaving the scope without commit() (an
// exception, an early return) rolls back.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db); // throws StoreError when it cannot begin
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit(); // throws StoreError; durable once it returns

private:
    QSqlDatabase m_db;
    bool m_open = true;
};

} // namespace kivotra
