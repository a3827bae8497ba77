/*
 * Defines the five analysis sets: their texts, their columns and which of them use a period, list
 * customers or are totals. The column lists are built once and shared, and the queries, grids,
 * exports and charts take names, expressions and number flags from them. The set's numeric value
 * is the index into both the texts and the columns, so the enum and the two lists must keep the
 * same order.
 */
#include "analysis/AnalyzeSets.h"

#include "store/Schema.h"

#include <array>

namespace kivotra {

namespace {

// The type comes from the schema. A table or field the schema doesn't know counts as text, so its
// column can't be totalled.
bool isNumberField(const QString &table, const QString &field)
{
    const TableDef *t = FindTable(table);
    const FieldDef *f = t ? t->field(field) : nullptr;
    return f && (f->type == FieldType::Number || f->type == FieldType::Integer);
}

// A stored field under its own name; alias is the table's alias in a join.
AnalyzeColumn stored(const QString &table, const QString &alias, const char *field, const char *caption)
{
    const QString name = QString::fromUtf8(field);
    // With alias S, GDate gets the expression S.GDate but keeps the name GDate. The prefix is
    // needed in the join, where both tables have fields such as Gono and MiPay.
    return {name, alias.isEmpty() ? name : alias + QLatin1Char('.') + name, QString::fromUtf8(caption),
            isNumberField(table, name)};
}

// A column of the totals, named in Korean and so quoted.
AnalyzeColumn total(const char *name, bool numeric)
{
    const QString n = QString::fromUtf8(name);
    return {n, QLatin1Char('"') + n + QLatin1Char('"'), n, numeric};
}

QList<AnalyzeColumn> customerColumns(bool withBirthDates)
{
    const QString g = QStringLiteral("Gomast");
    auto c = [&](const char *field, const char *caption) { return stored(g, {}, field, caption); };
    QList<AnalyzeColumn> columns = {c("Gono", "고객번호"), c("gName", "성명"), c("gLevel", "등급")};
    // The flag is the only difference between the customer register and the receivables; the
    // latter go without these two columns.
    if (withBirthDates)
        columns << c("BirthDay", "생년월일") << c("MarryDay", "기념일");
    columns << c("YbirthDay", "금년생일") << c("YMarryDay", "금년기념") << c("Sex", "성별") << c("Nai", "나이")
            << c("Zipcode", "우편번호") << c("Juso1", "주소1") << c("Juso2", "주소2") << c("Tel1", "자택전화")
            << c("HP", "이동전화") << c("IssueCnt", "발급횟수") << c("Incount", "방문횟수")
            << c("Outpay", "매출합계") << c("MiPay", "미수금액") << c("BonusJanPay", "적립금액")
            << c("FirstDate", "등록일") << c("LastDate", "최종방문") << c("Dmyn", "발송") << c("Email", "이메일")
            << c("CarNo1", "차량번호") << c("CarNo2", "차량번호");
    return columns;
}

// The result names must be unique across both tables, because the run is also read as a subquery
// by name. Gono and MiPay are therefore taken from the sale alone.
QList<AnalyzeColumn> salesColumns()
{
    auto s = [](const char *field, const char *caption) {
        return stored(QStringLiteral("InOut"), QStringLiteral("S"), field, caption);
    };
    auto g = [](const char *field, const char *caption) {
        return stored(QStringLiteral("Gomast"), QStringLiteral("G"), field, caption);
    };
    return {s("Gono", "고객번호"),      s("GDate", "거래일"),       s("GWeek", "요일"),    s("GTime", "시간"),
            s("Sangpum", "상품명"),     s("OutPay", "판매금액"),    s("CashPay", "현금"),  s("CardPay", "카드"),
            s("UsePoint", "적립사용"),  s("MiPay", "미수금액"),     s("BPoint", "적립금"), s("Bigo", "비고"),
            s("CardSa", "카드사"),      g("gName", "성명"),         g("Tel1", "자택전화"), g("HP", "이동전화"),
            g("Email", "이메일"),       g("Zipcode", "우편번호"),   g("Juso1", "주소1"),   g("Juso2", "주소2"),
            g("YbirthDay", "금년생일"), g("YMarryDay", "금년기념"), g("Dmyn", "발송")};
}

// Period first, then five sums: the INSERT that fills the totals table and the charts both go by
// these positions, so a column moved here must be moved there too.
QList<AnalyzeColumn> totalColumns(const char *period, const char *lastSum)
{
    return {total(period, false),    total("매출합계", true), total("현금합계", true),
            total("카드합계", true), total("기타합계", true), total(lastSum, true)};
}

const std::array<QList<AnalyzeColumn>, AnalyzeSetCount> &allColumns()
{
    // Built on the first call and kept until the program ends, so references and pointers to its
    // columns stay valid.
    static const std::array<QList<AnalyzeColumn>, AnalyzeSetCount> columns = {
        customerColumns(true), customerColumns(false), salesColumns(), totalColumns("연월일", "적립금사용"),
        totalColumns("연월", "적립금사용합계")};
    return columns;
}

} // namespace

QString AnalyzeSetText(AnalyzeSet set)
{
    return AnalyzeSetTexts().at(int(set));
}

QStringList AnalyzeSetTexts()
{
    return {QStringLiteral("고객 등록 현황"), QStringLiteral("미수고객 현황"), QStringLiteral("기간 거래 현황"),
            QStringLiteral("기간 일매출 합계"), QStringLiteral("기간 월매출 합계")};
}

// False for the receivables as well, whose query has no date term, although AnalyzePrintTitle
// prints the period for them.
bool UsesPeriod(AnalyzeSet set)
{
    return set != AnalyzeSet::Customers && set != AnalyzeSet::Receivables;
}

bool ListsCustomers(AnalyzeSet set)
{
    // The sales set counts too, as each of its rows is joined to a customer.
    return !IsAggregated(set);
}

bool IsAggregated(AnalyzeSet set)
{
    return set == AnalyzeSet::DailyTotals || set == AnalyzeSet::MonthlyTotals;
}

const QList<AnalyzeColumn> &AnalyzeColumns(AnalyzeSet set)
{
    // The bounds-checked at throws for a value outside the five sets.
    return allColumns().at(int(set));
}

const AnalyzeColumn *FindAnalyzeColumn(AnalyzeSet set, const QString &name)
{
    // Upper and lower case are treated alike, so "gname" finds gName. Callers must handle the null
    // returned for a name the set lacks.
    for (const AnalyzeColumn &c : AnalyzeColumns(set))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace kivotra
