/*
 * Copies the tables of an older program's data folder into a store without customers or sales, as
 * one transaction. ImportLegacyFolder first has openTable() check each file and settle where each
 * field's value comes from; only then does TableImport empty each table, copy the rows and compare
 * count and sums with the file. When sales were read, compareBalances() reports totals that
 * disagree without failing the import. RunLegacyImport wraps this in a full run: it prepares the
 * store, imports, writes the report and closes the store again.
 */
#include "legacy/LegacyImport.h"

#include "legacy/ParadoxFile.h"
#include "store/BulkInsert.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreConnection.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/UpgradeTables.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kivotra {

namespace {

constexpr int KoreanCodePage = 949;

// Fields that older layouts of a table lack, and what the upgrade step that
// adds each one gives the rows already there: a column added without an
// UPDATE is blank.
struct UpgradeDefault {
    const char *table;
    const char *field;
    // An invalid value stands for blank.
    QVariant value;
};
// These entries mirror the columns and starting values that UpgradeTablesFrom adds. A field that
// is missing both from a file and from this list makes openTable() throw, so an upgrade step that
// adds a column needs its entry here if older files are still to be imported.
const QList<UpgradeDefault> &upgradeDefaults()
{
    static const QList<UpgradeDefault> defaults = {
        {"Setup", "FixLevel", {}},
        {"Setup", "Cid", QStringLiteral("NONE")},
        {"Setup", "CidPort", QStringLiteral("NONE")},
        {"Setup", "EtcSilver", 5.0},
        {"Setup", "EtcGold", 5.0},
        {"Setup", "EtcVIP", 5.0},
        {"Gomast", "CarNo1", {}},
        {"Gomast", "CarNo2", {}},
        {"Gomast", "Imgpath", {}},
        {"InOut", "EtcPay", 0.0},
        {"InOut", "Mipay", 0.0},
        {"Temp", "S5", {}},
    };
    return defaults;
}

// Null means the field has no default and the file must contain it. The table name has to match
// exactly, the field name in any letter case.
const UpgradeDefault *upgradeDefault(const TableDef &table, const FieldDef &field)
{
    for (const UpgradeDefault &d : upgradeDefaults())
        if (table.name == QLatin1String(d.table)
            && field.name.compare(QLatin1String(d.field), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Gives the type openTable() demands of the file's field. A FieldType without a case here would
// fall through to Alpha.
ParadoxType paradoxTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::AutoInc: return ParadoxType::AutoInc;
    case FieldType::Text: return ParadoxType::Alpha;
    case FieldType::Number: return ParadoxType::Number;
    case FieldType::Integer: return ParadoxType::Long;
    case FieldType::Logical: return ParadoxType::Logical;
    case FieldType::Memo: return ParadoxType::Memo;
    }
    return ParadoxType::Alpha;
}

// The fields this program added that no table of the older program holds:
// blank in every row imported, which is no older layout to report.
bool isOwnField(const TableDef &table, const FieldDef &field)
{
    return table.name == QLatin1String("InOut") && field.name == QLatin1String("SaleToken");
}

// The scrambled bytes of an old password are no text of any code page: they
// are kept as the login's path for them expects (users/Users.cpp).
bool isScrambledPassword(const TableDef &table, const FieldDef &field)
{
    return table.name == QLatin1String("Damdang") && field.name == QLatin1String("Passwd");
}

// A text of the old engine. Where it cut a text inside a character, the
// character's first byte is left alone at the end and is dropped.
QString legacyText(QByteArray bytes, Cp949Decoder &decoder)
{
    const qsizetype n = bytes.size();
    // The bytes are walked from the start because a second byte can have the same value as a first
    // byte, so the last byte alone does not show whether it is half a character. B0 A1 B0 steps
    // from 0 to 2, finds a first byte in last place and loses it; B0 A1 steps straight to the end
    // and stays whole.
    for (qsizetype i = 0; i < n;) {
        const auto c = quint8(bytes[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 == n) {
                bytes.chop(1);
                break;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    return decoder.decode(bytes);
}

LegacyDataError notLegacyFolder(const QString &folder)
{
    return LegacyDataError(
        QStringLiteral("이전 프로그램의 자료 폴더가 아닙니다.\r\r(%1에 Gomast.DB 파일이 없습니다.)")
            .arg(QDir::toNativeSeparators(folder)));
}

// Bytes below 0x80 can be decoded as code page 949 even when the file names another page; value()
// refuses the rest.
bool plainAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (quint8(c) >= 0x80)
            return false;
    return true;
}

// Says how one layout field is filled. Its position in SourceTable::columns is also its bind
// position in the insert.
struct Column {
    const FieldDef *field = nullptr;
    int source = -1;   // the file's field; -1 where an older layout lacks it
    QVariant fallback; // then its value
};

// One table of the folder, opened and checked, ready to be read.
struct SourceTable {
    // Still followed after the loop that opened the files, so the definition must outlive this
    // struct.
    const TableDef *table = nullptr;
    // Null when the folder has no file for the table.
    std::unique_ptr<ParadoxFile> file;
    std::unique_ptr<ParadoxMemoFile> memo;
    QList<Column> columns;
    LegacyTableReport report;
};

// The file of a table in the folder, its name in any letter case; nothing
// when the folder has none. Files of other names (a copy such as
// "GAEJUNG - 복사본.DB") are not tables of the shop.
QString findFile(const QDir &dir, const QString &name)
{
    QStringList found;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found << entry;
    // Names that differ only in letter case can exist side by side on some file systems. Nothing
    // tells which one is current, so the import stops instead of picking one.
    if (found.size() > 1)
        throw LegacyDataError(
            QStringLiteral("같은 표의 파일이 여럿 있습니다: %1").arg(found.join(QStringLiteral(", "))));
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

// Checks one table's file without touching the store. A missing file is no error; a field of the
// wrong type, or a missing field without a default, throws.
SourceTable openTable(const QDir &dir, const TableDef &table)
{
    SourceTable source;
    source.table = &table;
    source.report.table = table.name;
    const QString path = findFile(dir, table.name + QStringLiteral(".DB"));
    if (path.isEmpty())
        return source;
    source.file = std::make_unique<ParadoxFile>(path);
    const ParadoxFile &file = *source.file;
    source.report.file = file.fileName();
    source.report.rows = file.recordCount();

    for (const FieldDef &field : table.fields) {
        Column column{&field, file.indexOf(field.name), {}};
        if (column.source >= 0) {
            const ParadoxField &f = file.fields()[column.source];
            const bool memo = field.type == FieldType::Memo;
            // Text lengths are not compared with the layout here, because value() measures each
            // text and cuts only those that are too long.
            if (f.type != quint8(paradoxTypeOf(field.type)) || (memo && f.length <= 10))
                throw LegacyDataError(QStringLiteral("%1 파일의 %2 필드 형식이 맞지 않습니다.\r\r(형식 번호 %3)")
                                          .arg(file.fileName(), f.name)
                                          .arg(f.type));
        } else if (!isOwnField(table, field)) {
            // Own fields skip this branch, so they keep an invalid fallback and are not reported
            // as defaulted.
            const UpgradeDefault *d = upgradeDefault(table, field);
            if (!d)
                throw LegacyDataError(
                    QStringLiteral("%1 파일에 %2 필드가 없습니다.").arg(file.fileName(), field.name));
            column.fallback = d->value;
            source.report.defaulted << field.name;
        }
        source.columns << column;
    }
    // Fields unknown to the layout are listed in the report and not copied.
    for (const ParadoxField &f : file.fields())
        if (!table.field(f.name))
            source.report.ignored << f.name;

    if (file.hasMemoFields()) {
        const QString base = QFileInfo(path).completeBaseName();
        QString memoPath = findFile(dir, base + QStringLiteral(".MB"));
        // Without a match the expected path is passed on all the same, so a missing memo file is
        // met here, before the store is changed, and not in the middle of the rows.
        if (memoPath.isEmpty())
            memoPath = dir.filePath(base + QStringLiteral(".MB"));
        source.memo = std::make_unique<ParadoxMemoFile>(memoPath);
    }
    return source;
}

LegacyDataError foreignCodePage(const ParadoxFile &file)
{
    return LegacyDataError(
        QStringLiteral("%1 파일의 코드 페이지가 %2입니다.\r\r"
                       "코드 페이지 949(한국어)가 아닌 표는 영문과 숫자뿐일 때만 불러올 수 있습니다.")
            .arg(file.fileName())
            .arg(file.codePage()));
}

qint64 countRows(QSqlDatabase db, const QString &table)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::Name(db, table)));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The tolerance grows with the first sum but never drops below 1e-6: around 1000 it is 0.001,
// around 0.5 it is 0.000001.
bool sameSum(double a, double b)
{
    // Sums of the same numbers added in another order may differ in the last bits.
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a));
}

// Moves one checked table into the store within the caller's transaction. It keeps references to
// the source and the report, so both must outlive it, and run() is meant to be called once per
// object because the sums accumulate.
class TableImport {
public:
    TableImport(QSqlDatabase db, SourceTable &source, LegacyImportReport &report,
                const std::function<void()> &rowDone)
        : m_db(db), m_source(source), m_report(report), m_rowDone(rowDone)
    {}

    void run()
    {
        const TableDef &table = *m_source.table;
        const ParadoxFile &file = *m_source.file;
        // Counted before the DELETE, which would leave nothing to count. Tables other than Gomast
        // and InOut may hold rows at this point, and the file's rows replace them.
        m_source.report.replaced = countRows(m_db, table.name);
        Exec(m_db, QStringLiteral("DELETE FROM %1").arg(sql::Name(m_db, table.name)));

        QStringList names;
        // m_sums gets one slot per Number column, in column order. For columns Num (AutoInc), A
        // (Number), B (Text) and C (Number) it has two slots, and C uses slot 1.
        for (const Column &c : m_source.columns) {
            names << c.field->name;
            if (c.field->type == FieldType::Number)
                m_sums << 0.0;
        }
        m_insert.emplace(m_db, table.name, names);
        m_numColumn = -1;
        for (int i = 0; i < m_source.columns.size(); ++i)
            if (m_source.columns[i].field->type == FieldType::AutoInc)
                m_numColumn = i;
        // Decided by the file's code page; value() then accepts plain ASCII text only.
        m_asciiOnly = file.codePage() != KoreanCodePage;

        qint64 rows = 0;
        file.forEachRecord([&](const char *record) {
            insert(record);
            ++rows;
            m_rowDone();
        });
        // Throwing here undoes the table's DELETE too, since the caller's transaction rolls back.
        if (rows != file.recordCount())
            throw LegacyDataError(
                QStringLiteral("%1 파일을 읽는 동안 행 수가 바뀌었습니다.").arg(file.fileName()));

        int s = 0;
        for (const Column &c : m_source.columns)
            if (c.field->type == FieldType::Number)
                m_source.report.sums.append({c.field->name, m_sums[s++]});
        // The file's own counter is used, not the highest Num copied. If rows up to 40 remain but
        // the file has handed out 43, then 43 is bound.
        if (m_numColumn >= 0)
            for (const QString &statement : sql::ContinueNumbering(m_db, table.name))
                Exec(m_db, statement, {file.lastAutoIncrement()});
        check();
    }

private:
    // Turns one field of a raw record into the value to store. The row's number serves only to
    // identify the row in the report of cut texts.
    QVariant value(const Column &column, const char *record, qint64 num)
    {
        if (column.source < 0)
            return column.fallback;
        const ParadoxField &f = m_source.file->fields()[column.source];
        const char *bytes = record + f.offset;
        // Keeps a blank field null, distinct from a stored zero or false.
        const auto orNull = [](const auto &v) { return v ? QVariant(*v) : QVariant(); };
        switch (column.field->type) {
        case FieldType::AutoInc:
        case FieldType::Integer: return orNull(ParadoxLong(bytes));
        case FieldType::Number: return orNull(ParadoxNumber(bytes));
        case FieldType::Logical: return orNull(ParadoxLogical(bytes));
        case FieldType::Text:
        case FieldType::Memo: break;
        }
        const QByteArray raw = column.field->type == FieldType::Memo ? m_source.memo->memo(bytes, f.length)
                                                                     : ParadoxAlpha(bytes, f.length);
        if (raw.isEmpty())
            return {};
        // Must come before the ASCII check and legacyText(): scrambled bytes may lie above 0x7F,
        // and would be refused or lose their last byte. They are not cut to the field size either.
        if (isScrambledPassword(*m_source.table, *column.field))
            return fromCp949(raw);
        if (m_asciiOnly && !plainAscii(raw))
            throw foreignCodePage(*m_source.file);
        const QString text = legacyText(raw, m_decoder);
        if (column.field->type == FieldType::Memo)
            return text;
        // Sizes count code page 949 bytes, where a Hangul syllable takes two. For a size of 20, a
        // text of 11 syllables measures 22, is reported as a cut from 22 to 20 and is shortened;
        // raw bytes that already fit are not measured again.
        const int size = column.field->size;
        // A half character the old engine left is no cut of ours.
        const int length = raw.size() <= size ? int(raw.size()) : cp949Length(text);
        if (length <= size)
            return text;
        m_report.cuts.add({m_source.table->name, column.field->name, num, length, size});
        return cutToBytes(text, size);
    }

    void insert(const char *record)
    {
        qint64 num = 0;
        // The number is read ahead of the other columns so that a cut in any of them can be
        // reported with it.
        if (m_numColumn >= 0) {
            const QVariant v = value(m_source.columns[m_numColumn], record, 0);
            if (v.isNull())
                throw LegacyDataError(
                    QStringLiteral("%1 파일에 번호(Num)가 없는 행이 있습니다.").arg(m_source.file->fileName()));
            num = v.toLongLong();
        }
        int s = 0;
        for (int i = 0; i < m_source.columns.size(); ++i) {
            const Column &c = m_source.columns[i];
            const QVariant v = value(c, record, num);
            if (c.field->type == FieldType::Number && !v.isNull())
                m_sums[s] += v.toDouble();
            // The slot advances for a blank value as well; otherwise the next Number column would
            // be added to the wrong sum.
            if (c.field->type == FieldType::Number)
                ++s;
            m_insert->bind(i, v);
        }
        m_insert->exec();
    }

    // The rows and sums now in the store against those of the file.
    void check()
    {
        const TableDef &table = *m_source.table;
        QStringList columns{QStringLiteral("COUNT(*)")};
        // SUM over no rows, or over blanks only, is NULL; COALESCE makes it 0, the value each sum
        // in m_sums starts from.
        for (const auto &[field, sum] : m_source.report.sums)
            columns << QStringLiteral("COALESCE(SUM(%1), 0)").arg(sql::Name(m_db, field));
        QSqlQuery q = Exec(
            m_db,
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), sql::Name(m_db, table.name)));
        bool same = q.next() && q.value(0).toLongLong() == m_source.file->recordCount();
        // Column 0 holds the count, so sum i is in column i + 1. The loop stops at the first
        // difference.
        for (int i = 0; same && i < m_source.report.sums.size(); ++i)
            same = sameSum(q.value(i + 1).toDouble(), m_source.report.sums[i].second);
        if (!same)
            throw StoreError(QStringLiteral("불러온 %1 표의 행 수나 합계가 %2 파일과 다릅니다.")
                                 .arg(table.name, m_source.file->fileName()));
    }

    QSqlDatabase m_db;
    SourceTable &m_source;
    LegacyImportReport &m_report;
    std::function<void()> m_rowDone;
    // Empty until run() knows the column names.
    std::optional<BulkInsert> m_insert;
    Cp949Decoder m_decoder;
    QList<double> m_sums;
    int m_numColumn = -1;
    bool m_asciiOnly = false;
};

// A query whose rows are read once, in order: neither engine keeps the rows
// already read, however many the tables hold.
QSqlQuery readOnce(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    // Has to be set before the query is executed.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw StoreFailure(db, q.lastError());
    return q;
}

// Each customer's totals against the sums of the sales under the number.
void compareBalances(QSqlDatabase db, LegacyImportReport &report)
{
    // The sales are summed per Gono before the join, so two customers sharing a number are each
    // compared with the full sum instead of multiplying it. The LEFT JOIN keeps customers without
    // sales: their sums are NULL, read as 0, and any stored total above the tolerance is reported.
    QSqlQuery q =
        readOnce(db,
                 QStringLiteral("SELECT g.Num, g.Gono, g.Outpay, g.MiPay, g.BonusJanPay, s.o, s.m, s.b "
                                "FROM Gomast g LEFT JOIN (SELECT Gono, SUM(OutPay) AS o, SUM(Mipay) AS m, "
                                "SUM(bPoint) AS b FROM InOut GROUP BY Gono) s ON s.Gono = g.Gono "
                                "ORDER BY g.Num"));
    // In the order of the query's columns: entry i belongs to the stored total in column 2 + i and
    // the sales sum in column 5 + i.
    static const char *const fields[] = {"Outpay", "MiPay", "BonusJanPay"};
    while (q.next())
        for (int i = 0; i < 3; ++i) {
            const double stored = q.value(2 + i).toDouble();
            const double sales = q.value(5 + i).toDouble();
            // A stored 1500 against 1500.004 passes; against 1500.01 it is reported.
            if (std::abs(stored - sales) > 0.005)
                report.differences.add(
                    {q.value(0).toLongLong(), q.value(1).toString(), QLatin1String(fields[i]), stored, sales});
        }
    // A sale whose Gono is NULL matches no customer and is counted too.
    q = Exec(db,
             QStringLiteral("SELECT COUNT(*) FROM InOut i WHERE NOT EXISTS "
                            "(SELECT 1 FROM Gomast g WHERE g.Gono = i.Gono)"));
    report.salesWithoutCustomer = q.next() ? q.value(0).toLongLong() : 0;
    // Blank numbers are left out, because GROUP BY would gather them into one group and report it
    // as a duplicate.
    q = readOnce(db,
                 QStringLiteral("SELECT Gono FROM Gomast WHERE Gono IS NOT NULL GROUP BY Gono "
                                "HAVING COUNT(*) > 1 ORDER BY Gono"));
    while (q.next())
        report.duplicateCustomerNumbers.add(q.value(0).toString());
}

} // namespace

// Only the customer file decides; the other tables may be missing. A folder that does not exist
// lists no entries and gives false.
bool IsLegacyDataFolder(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(QLatin1String("Gomast.DB"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Rows in other tables do not count against an import; they are replaced if the folder has a file
// for them.
bool StoreTakesLegacyImport(QSqlDatabase db)
{
    return countRows(db, QStringLiteral("Gomast")) == 0 && countRows(db, QStringLiteral("InOut")) == 0;
}

LegacyImportReport ImportLegacyFolder(QSqlDatabase db, const QString &folder,
                                      const std::function<void(qint64, qint64)> &progress)
{
    if (!IsLegacyDataFolder(folder))
        throw notLegacyFolder(folder);
    // Every file is opened and checked before the store is touched.
    const QDir dir(folder);
    std::vector<SourceTable> sources;
    qint64 total = 0;
    for (const TableDef &table : AllTables()) {
        sources.push_back(openTable(dir, table));
        total += sources.back().report.rows;
    }

    LegacyImportReport report;
    report.folder = QDir(folder).absolutePath();
    Transaction tx(db);
    // Asked inside the transaction, so the answer and the deletes that depend on it belong to one
    // operation.
    if (!StoreTakesLegacyImport(db))
        throw LegacyDataError(QStringLiteral("저장소에 이미 고객이나 매출 자료가 있습니다.\r\r"
                                             "이전 프로그램의 자료는 새 저장소로만 불러올 수 있습니다."));
    qint64 done = 0;
    const auto rowDone = [&] {
        // Rows are counted across all tables. With 12000 rows the callback gets 5000 and 10000
        // here, and the full total only after the commit.
        if (progress && ++done % 5000 == 0)
            progress(done, total);
    };
    bool salesRead = false;
    for (SourceTable &source : sources) {
        // A table without a file keeps its rows in the store and is still listed in the report.
        if (source.file) {
            TableImport(db, source, report, rowDone).run();
            salesRead = salesRead || source.table->name == QLatin1String("InOut");
        }
        report.tables << source.report;
    }
    // Without the sales every customer would differ from nothing.
    if (salesRead)
        compareBalances(db, report);
    // The balances are compared before this, so an error in that step also undoes the import.
    tx.commit();
    if (progress)
        progress(total, total);
    return report;
}

QString RunLegacyImport(const QString &folder)
{
    // Checked before CreateMissingTables(), so a wrong folder does not lead to a store being
    // created.
    if (!IsLegacyDataFolder(folder))
        throw notLegacyFolder(folder);
    const StoreStart start = CreateMissingTables();
    if (!start)
        throw StoreError(start.failure);
    // Closes the store on every way out of the function, exceptions included. It is declared only
    // after the start has succeeded.
    struct Closed {
        ~Closed() { CloseStore(); }
    } closed;
    // Must precede the import, which inserts into columns of the current layout.
    UpgradeTables(Store(), *start);
    const LegacyImportReport report = ImportLegacyFolder(Store(), folder);
    QString text = LegacyReportText(report);
    // The import is already committed here, so a report file that cannot be written adds its
    // message to the text instead of making the run fail.
    try {
        text += QStringLiteral("보고서: %1\n").arg(QDir::toNativeSeparators(WriteLegacyReport(report, folder)));
    } catch (const LegacyDataError &e) {
        text += e.message() + QLatin1Char('\n');
    }
    return text;
}

} // namespace kivotra
