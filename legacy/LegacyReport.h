#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace kivotra {

// What an import of the older program's data found: every table with its
// rows and sums, the texts cut to the new field sizes, and the differences
// between the customers' totals and their sales, which are the shop's
// history and stay as they were.

struct LegacyTableReport {
    QString table;                          // the store's table
    QString file;                           // its file in the folder; empty when the folder has none
    qint64 rows = 0;                        // as many as the file's header counts
    qint64 replaced = 0;                    // rows the new store held and that gave way
    QList<std::pair<QString, double>> sums; // each number field over the file
    QStringList defaulted;                  // fields an older layout lacks, given the upgrade's value
    QStringList ignored;                    // fields of the file the store has no place for
};

struct LegacyCutText {
    QString table;
    QString field;
    qint64 num = 0; // the row's Num; 0 in a table without one
    int bytes = 0;  // the text's length in the file
    int size = 0;   // the store's field size
};

struct LegacyBalanceDifference {
    qint64 num = 0; // the customer's Num
    QString gono;
    QString field; // Outpay, MiPay or BonusJanPay
    double stored = 0;
    double sales = 0; // the sum over the customer's sales
};

struct LegacyImportReport {
    QString folder;
    QList<LegacyTableReport> tables;
    QList<LegacyCutText> cuts;
    QList<LegacyBalanceDifference> differences;
    qint64 salesWithoutCustomer = 0;
    QStringList duplicateCustomerNumbers;

    qint64 totalRows() const;
};

// The report as text, one line per finding, for the window and the file.
QString LegacyReportText(const LegacyImportReport &report);

// The file the report is written to beside a folder or an archive: its
// name followed by "-불러오기.txt", in the same parent folder.
QString LegacyReportPath(const QString &beside);

// Writes the report as UTF-8 text; gives its path. Throws LegacyDataError
// when the file cannot be written.
QString WriteLegacyReport(const LegacyImportReport &report, const QString &beside);

} // namespace kivotra
