#pragma once

#include "legacy/LegacyReport.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kivotra {

// "이전 프로그램 자료 불러오기": brings the older program's data, a data
// folder of its tables or a backup archive of one, into the new store, and
// shows the report of what was found.
class TFrmLegacyImport : public QDialog {
    Q_OBJECT
public:
    // source: the folder, or the archive (a file) unpacked first.
    explicit TFrmLegacyImport(const QString &source, QWidget *parent = nullptr);

    void btnImportClick();

    // The report of the import, once it is done.
    const std::optional<LegacyImportReport> &report() const { return m_report; }

protected:
    void reject() override;

private:
    LegacyImportReport importSource(const std::function<void(int, int)> &report);

    QString m_source;
    QLabel *lblSource;
    QProgressBar *Gauge;
    QPlainTextEdit *memReport;
    QPushButton *btnImport;
    QPushButton *btnClose;
    std::optional<LegacyImportReport> m_report;
    bool m_busy = false;
};

// The two places that offer the import: "자료 불러오기" of an archive of the
// Paradox era, and a first start on an empty store whose data folder holds
// the older program's tables.
void InstallLegacyArchiveOffer();
// Asks, at start-up, whether to import the tables found in the data folder
// of an empty store, and opens the window when the answer is yes.
void OfferLegacyImportAtStart(QSqlDatabase db, const QString &dataPath);

} // namespace kivotra
