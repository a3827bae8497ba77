#pragma once

#include "report/Report.h"

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The three printed reports of the cash book over a period, laid out and
// ready for the preview, the printer or a PDF file.
enum class AccountReportKind {
    CashBook, // "현금 출납부": every entry with its balance, approval boxes
    Totals,   // "계정별 합계": income and expense per account
    Ledger,   // "계정별 원장": entries grouped by account, with subtotals
};

// Throws StoreError when the rows cannot be read, report::ReportError when
// they cannot be laid out.
report::Document AccountReport(QSqlDatabase db, AccountReportKind kind, const QString &from, const QString &to);

} // namespace kivotra
