/*
 * Fills shops with made-up data for the benchmarks, keeps them between runs, and measures memory
 * use and the time the sqlite3 shell takes. CachedShopFolder points the environment at a folder,
 * creates the store there and has GenerateShop fill it, unless an earlier run finished that work.
 * EmptyShop creates a store in a folder of its own and leaves it unfilled. Both set the
 * environment of the whole process, so only one such shop is in use at a time.
 */
#include "ShopGenerator.h"

#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/UpgradeTables.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <malloc.h>
#include <random>

namespace kivotra::bench {

namespace {

const QStringList family = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
const QStringList given = {"민준", "서연", "도윤", "지우", "하준", "서윤", "시우", "하은", "주원", "지호"};
const QStringList products = {"아메리카노", "카페라떼", "케이크",    "샌드위치",
                              "쿠키",       "주스",     "원두 200g", "머그컵"};
const QStringList levels = {"일반", "일반", "일반", "실버", "골드"};
// Sunday comes first: Qt counts Monday as 1 and Sunday as 7, and dayOfWeek() % 7 turns Sunday into
// 0. Four bytes hold one syllable in UTF-8 and the terminator.
const char weekdays[][4] = {"일", "월", "화", "수", "목", "금", "토"};

// Numbers start at 1: i = 0 gives 00001, i = 99998 gives 99999, and i = 99999 moves on to ten
// digits, 0000100000.
QString gono(int i)
{
    return QStringLiteral("%1").arg(i + 1, i < 99999 ? 5 : 10, 10, QLatin1Char('0'));
}

// Names go into the SQL text while values are bound by position, so a list given to run must
// follow the order of fields.
QSqlQuery prepared(QSqlDatabase db, const QString &table, const QStringList &fields)
{
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, fields.join(','), marks.join(',')));
    return q;
}

void run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw StoreError(q.lastError());
}

} // namespace

void GenerateShop(const ShopSize &size, unsigned seed)
{
    std::mt19937 rng(seed);
    // Gives 0 to n - 1 and needs n above 0, so sales need at least one customer. An extra call
    // shifts the draws after it and with them the generated data.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QDate today(2026, 12, 15);
    QSqlDatabase db = Store();
    Transaction tx(db);

    QSqlQuery customer =
        prepared(db, "Gomast",
                 {"Gono", "gName", "gLevel", "BirthDay", "BEm", "YbirthDay", "Sex", "Nai", "Tel1", "HP", "Incount",
                  "Outpay", "MiPay", "BonusJanPay", "FirstDate", "LastDate", "Dmyn"});
    for (int i = 0; i < size.customers; ++i) {
        // Days stop at 28, so the date exists in any month, also when the birthday is moved to
        // 2026.
        const QDate birth(1950 + pick(55), 1 + pick(12), 1 + pick(28));
        run(customer,
            {gono(i), family[pick(10)] + given[pick(10)], levels[pick(5)], birth.toString(Qt::ISODate),
             i % 2 ? "음" : "양", QDate(2026, birth.month(), birth.day()).toString(Qt::ISODate),
             pick(2) ? "남" : "여", 2026 - birth.year(),
             QStringLiteral("02-%1-%2").arg(100 + pick(900)).arg(1000 + pick(9000)),
             QStringLiteral("010-%1-%2").arg(1000 + pick(9000)).arg(1000 + pick(9000)), 0.0, 0.0, 0.0, 0.0,
             "2020-01-01", "2020-01-01", pick(3) ? "허용" : ""});
    }

    // Each sale is paid in cash and earns 5 percent in points, 1000 for 20000. Customers without a
    // sale match no row of the UPDATE below and keep their zeros and 2020-01-01.
    QSqlQuery sale = prepared(db, "InOut",
                              {"Gono", "GDate", "GWeek", "GTime", "Sangpum", "OutPay", "CashPay", "CardPay",
                               "EtcPay", "UsePoint", "bPoint", "Mipay", "Bigo"});
    for (int i = 0; i < size.sales; ++i) {
        const QDate d = today.addDays(-pick(365 * 5));
        const double amount = 1000.0 * (1 + pick(100));
        run(sale,
            {gono(pick(size.customers)), d.toString(Qt::ISODate), weekdays[d.dayOfWeek() % 7],
             QStringLiteral("%1:%2")
                 .arg(9 + pick(12), 2, 10, QLatin1Char('0'))
                 .arg(pick(60), 2, 10, QLatin1Char('0')),
             products[pick(products.size())], amount, amount, 0.0, 0.0, 0.0, amount * 0.05, 0.0, QString()});
    }
    // Customers' totals agree with their sales, as the sale window keeps them.
    Exec(db,
         "UPDATE Gomast SET Outpay = t.s, BonusJanPay = t.p, Incount = t.n, LastDate = t.d "
         "FROM (SELECT Gono, SUM(OutPay) AS s, SUM(bPoint) AS p, COUNT(*) AS n, MAX(GDate) AS d "
         "FROM InOut GROUP BY Gono) AS t WHERE Gomast.Gono = t.Gono");

    // The two accounts the entries below use, so the ledger finds them.
    Exec(db,
         "INSERT INTO Gaejung (GaejungCode, GaejungName, InorOut) VALUES ('0001', '매출', '수입'), "
         "('0002', '경비', '지출')");
    QSqlQuery entry =
        prepared(db, "Account", {"GDate", "GaejungCode", "GaejungName", "InOutText", "Inpay", "Outpay", "Janpay"});
    double balance = 0;
    // Oldest first, since each row stores the balance so far. The date moves one day per 50
    // entries: of 1000, the first lies 20 days back and the last 49 fall on today.
    for (int i = 0; i < size.cashBook; ++i) {
        const bool income = pick(3) != 0;
        const double amount = 1000.0 * (1 + pick(500));
        balance += income ? amount : -amount;
        run(entry,
            {today.addDays(-(size.cashBook - i) / 50).toString(Qt::ISODate), income ? "0001" : "0002",
             income ? "매출" : "경비", "", income ? amount : 0.0, income ? 0.0 : amount, balance});
    }

    QSqlQuery staff = prepared(db, "Damdang1", {"Code", "dName", "Tel", "Hp", "aKey"});
    QSqlQuery work = prepared(db, "Worktime",
                              {"Code", "Gdate", "Gweek", "GMonth", "InTime", "OutTime", "WorkTime", "Workhour"});
    for (int s = 0; s < size.staff; ++s) {
        const QString code = QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0'));
        // An aKey of 0 counts as checked out, which fits the closed rows below: 09:00 to 18:00 is
        // 540 minutes or 9 hours.
        run(staff, {code, family[pick(10)] + given[pick(10)], "02-555-0000", "010-5555-0000", 0});
        for (int day = 0; day < 30; ++day) {
            const QDate d = today.addDays(-day);
            run(work,
                {code, d.toString(Qt::ISODate), weekdays[d.dayOfWeek() % 7], d.toString("MM"),
                 d.toString(Qt::ISODate) + " 09:00", d.toString(Qt::ISODate) + " 18:00", 540.0, 9.0});
        }
    }
    tx.commit();
}

QString CachedShopFolder(const ShopSize &size)
{
    // 1000 customers, 5000 sales and 1000 cash entries give shop-1000-5000; with 200 cash entries
    // it is shop-1000-5000-cash200.
    const QString folder =
        QDir(QStringLiteral(KIVOTRA_BENCH_DATA))
            .filePath(
                QStringLiteral("shop-%1-%2").arg(size.customers).arg(size.sales)
                + (size.cashBook == size.customers ? QString() : QStringLiteral("-cash%1").arg(size.cashBook)));
    qputenv("KIVOTRA_HOME", folder.toUtf8());
    qputenv("KIVOTRA_CONFIG_DIR", folder.toUtf8());
    const QString ready = QDir(folder).filePath(QStringLiteral("ready"));
    // The ready file is made last, so a folder whose filling stopped halfway lacks it and is built
    // again from nothing.
    if (!QFile::exists(ready)) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const auto created = CreateMissingTables();
        if (!created)
            throw StoreError(QStringLiteral("cannot create the bench store in %1").arg(folder));
        UpgradeTables(Store(), *created);
        GenerateShop(size);
        QFile(ready).open(QIODevice::WriteOnly);
    }
    CloseStore();
    return folder;
}

QByteArray CachedFile(const QString &name, const std::function<QByteArray()> &make)
{
    // The name is the whole key: an existing file is returned even if make would now give other
    // bytes.
    QFile file(QDir(QStringLiteral(KIVOTRA_BENCH_DATA)).filePath(name));
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    const QByteArray bytes = make();
    QDir().mkpath(QStringLiteral(KIVOTRA_BENCH_DATA));
    // QSaveFile puts the file in place at commit, so a short write leaves no partial file for the
    // next run. The bytes are returned even when saving fails.
    QSaveFile out(file.fileName());
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
    return bytes;
}

// The key includes the colon: "VmRSS:" on a line ending in 1234 kB gives 1234. An unreadable file
// or a missing key gives 0.
long StatusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return 0;
}

long ResetPeakMemory()
{
    // Gives freed heap pages back to the system, so they do not count in the resident size
    // returned.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    return StatusKilobytes("VmRSS:");
}

EmptyShop::EmptyShop(const std::optional<ServerAlias> &server)
{
    qputenv("KIVOTRA_HOME", m_folder.path().toUtf8());
    qputenv("KIVOTRA_CONFIG_DIR", m_folder.path().toUtf8());
    if (server)
        RegisterServerAlias(QStringLiteral("Kivotra"), *server);
    if (!CreateMissingTables())
        throw StoreError(QStringLiteral("cannot create the bench store in %1").arg(m_folder.path()));
}

EmptyShop::~EmptyShop()
{
    // A destructor's body runs before its members are destroyed, so the store is closed while
    // m_folder still exists.
    CloseStore();
}

double SqliteShellSeconds(const QString &storeFile, const QString &script)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {storeFile});
    shell.write(script.toUtf8());
    // The end of input lets the shell quit; without it the wait could last its full 600 seconds.
    shell.closeWriteChannel();
    shell.waitForFinished(600000);
    double seconds = 0;
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    // Adds up the shell's timer lines: 0.012 and 0.030 give 0.042. The script has to switch the
    // timer on, as without such lines the result is 0.
    auto matches = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).globalMatch(out);
    while (matches.hasNext())
        seconds += matches.next().captured(1).toDouble();
    return seconds;
}

} // namespace kivotra::bench
