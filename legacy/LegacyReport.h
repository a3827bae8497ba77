#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class QIODevice;
class QTemporaryFile;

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

// The findings of one kind, as many as the old data holds. Each one's line
// of the report goes to a temporary file as it is found and only the first
// ones stay in memory, for the window: a shop whose every customer differs
// from its sales takes no more memory than one where none does. The import
// appends; the report's copies share the file and read it.
class LegacyFindingLines {
public:
    // Throws LegacyDataError when the file cannot be written.
    void append(const QString &line);
    qint64 count() const { return m_count; }
    // Every line in the order found, each ended by a line break. Throws
    // LegacyDataError when the file cannot be read back.
    void copyTo(QIODevice &out) const;

private:
    std::shared_ptr<QTemporaryFile> m_file; // made at the first line
    qint64 m_count = 0;
};

// A finding's line as the report shows it.
QString LegacyFindingLine(const LegacyCutText &cut);
QString LegacyFindingLine(const LegacyBalanceDifference &difference);
QString LegacyFindingLine(const QString &customerNumber);

template <typename Finding> class LegacyFindings {
public:
    // As many as the window shows.
    static constexpr int Kept = 100;

    void add(const Finding &finding)
    {
        m_lines.append(LegacyFindingLine(finding));
        if (m_kept.size() < Kept)
            m_kept.append(finding);
    }
    // The first Kept of them.
    const QList<Finding> &kept() const { return m_kept; }
    qint64 count() const { return m_lines.count(); }
    const LegacyFindingLines &lines() const { return m_lines; }

private:
    QList<Finding> m_kept;
    LegacyFindingLines m_lines;
};

struct LegacyImportReport {
    QString folder;
    QList<LegacyTableReport> tables;
    LegacyFindings<LegacyCutText> cuts;
    LegacyFindings<LegacyBalanceDifference> differences;
    qint64 salesWithoutCustomer = 0;
    LegacyFindings<QString> duplicateCustomerNumbers;

    qint64 totalRows() const;
};

// The report as the window shows it: the first findings of each kind, and
// how many more the file holds.
QString LegacyReportText(const LegacyImportReport &report);

// The file the report is written to beside a folder or an archive: its
// name followed by "-불러오기.txt", in the same parent folder.
QString LegacyReportPath(const QString &beside);

// Writes the whole report, every finding, as UTF-8 text; gives its path. Throws LegacyDataError
// when the file cannot be written.
QString WriteLegacyReport(const LegacyImportReport &report, const QString &beside);

} // namespace kivotra
