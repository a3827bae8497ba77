#include "store/uDm.h"

#include "foundation/ProcessState.h"
#include "store/StoreConnection.h"

#include <QDir>
#include <QFileInfo>

namespace kivotra {

namespace {
TDm *current = nullptr;
const QString AnalyzeFormat = QStringLiteral("###,0;-###,0");
} // namespace

QString ImagesPathFor(const QString &dataPath)
{
    // Photos sit beside a folder named Data, else inside the data folder;
    // the path keeps its case, which matters on case-sensitive file systems.
    const QString clean = QDir::cleanPath(dataPath);
    const QFileInfo info(clean);
    if (info.fileName().compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0)
        return QDir(info.path()).filePath(QStringLiteral("Images"));
    return QDir(clean).filePath(QStringLiteral("Images"));
}

TDm::TDm(QSqlDatabase db, QObject *parent)
    : QObject(parent), DbGomast(new StoreModel(QStringLiteral("Gomast"), this)),
      DbInOut(new StoreModel(QStringLiteral("InOut"), this)), QrAnalyze(new StoreModel({}, this)),
      QrTotal(new StoreModel({}, this)), m_db(std::move(db))
{
    QrAnalyze->setNumberFormat(AnalyzeFormat);
    state().ImagesPath = ImagesPathFor(state().DataPath);
    current = this;
    // Queued: a reopen is found in the middle of an operation, maybe of one
    // of these models; the grids read again once it is over.
    connect(
        &StoreReconnects::instance(), &StoreReconnects::reopened, this,
        [this](const QString &connection) {
            if (connection == m_db.connectionName())
                for (StoreModel *m : {DbGomast, DbInOut, QrAnalyze, QrTotal})
                    m->refresh();
        },
        Qt::QueuedConnection);
    OpenAllTables();
}

TDm::~TDm()
{
    CloseAllTables();
    if (current == this)
        current = nullptr;
}

TDm *TDm::instance()
{
    return current;
}

void TDm::OpenAllTables()
{
    DbGomast->selectTable({}, {}, {QStringLiteral("Gono"), QStringLiteral("Num")});
    ShowSalesOf(QString());
}

void TDm::CloseAllTables()
{
    for (StoreModel *m : {DbGomast, DbInOut, QrAnalyze, QrTotal})
        m->clear();
}

bool TDm::ShowSalesOf(const QString &gono)
{
    return DbInOut->selectTable(QStringLiteral("Gono = ?"), {gono},
                                {QStringLiteral("GDate DESC"), QStringLiteral("Num DESC")});
}

bool TDm::OpenAnalyze(const QString &sql, const QVariantList &values)
{
    return QrAnalyze->select(sql, values);
}

} // namespace kivotra
