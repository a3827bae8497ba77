/*
 * Holds the layout of the store as data: tables, their fields with type, size and caption, and
 * their indexes. Small helper functions build the entries, buildTables assembles them once, and
 * AllTables keeps the list for the rest of the program. FindTable and TableDef::field look names
 * up without regard to case and return pointers into that list, and FitToField uses the declared
 * sizes to cut text before it is stored.
 */
#include "store/Schema.h"

#include "text/Cp949.h"

namespace kivotra {

namespace {

// Shared by amounts and by plain counts such as IssueCnt and Incount.
const QString Money = QStringLiteral(",0;-,0");

// The last value is the hidden flag. InsertStatement in Records.cpp looks for a field of exactly
// this name and type to decide whether an insert can return a row number.
FieldDef num()
{
    return {QStringLiteral("Num"), FieldType::AutoInc, 0, {}, {}, true};
}
// The size counts bytes, not characters. A Hangul syllable takes two bytes in code page 949, so a
// size of 20 holds ten of them.
FieldDef text(const char *name, int size, const char *caption = "", bool hidden = false)
{
    return {QString::fromUtf8(name), FieldType::Text, size, QString::fromUtf8(caption), {}, hidden};
}
FieldDef hiddenText(const char *name, int size)
{
    return text(name, size, "", true);
}
// The size stays 0 because FitToField cuts text fields only.
FieldDef number(const char *name, const char *caption = "", const QString &format = {}, bool hidden = false)
{
    return {QString::fromUtf8(name), FieldType::Number, 0, QString::fromUtf8(caption), format, hidden};
}
FieldDef integer(const char *name, const char *caption = "", const QString &format = {}, bool hidden = false)
{
    return {QString::fromUtf8(name), FieldType::Integer, 0, QString::fromUtf8(caption), format, hidden};
}
IndexDef index(const char *name, QList<IndexField> fields)
{
    // The list was taken by value, so it can be moved on without a copy.
    return {QString::fromUtf8(name), std::move(fields)};
}

QList<TableDef> buildTables()
{
    QList<TableDef> t;

    // Each entry gives the table's name, its fields and its indexes, in that order; empty last
    // braces mean no index.
    t.append({"Account",
              {num(), text("GDate", 10), text("GaejungCode", 4), text("GaejungName", 30), text("InOutText", 30),
               number("Inpay", "", Money), number("Outpay", "", Money), number("Janpay", "", Money)},
              {index("iGDate", {{"GDate"}}), index("iGaejungcode", {{"GaejungCode"}})}});

    t.append({"Gaejung",
              {num(), text("GaejungCode", 4, "계정코드"), text("GaejungName", 30, "계정명"),
               text("InorOut", 10, "구분")},
              {index("iGaejungCode", {{"GaejungCode"}})}});

    t.append(
        {"Damdang", {num(), text("dName", 20, "성명"), hiddenText("Passwd", 128), text("Level", 10, "권한")}, {}});

    // The integer helper has no hidden variant of its own, so aKey spells out an empty caption and
    // format to reach the flag.
    t.append({"Damdang1",
              {num(), text("Code", 4, "코드"), text("dName", 20, "성명"), text("Tel", 20, "전화번호"),
               text("Hp", 20, "이동전화"), text("Addr1", 40, "주소1"), text("Addr2", 40, "주소2"),
               integer("aKey", "", {}, true)},
              {}});

    // One format for both WorkTime, which is hidden, and Workhour, which is shown.
    const QString hours = QStringLiteral("###,##0.00");
    // Code leads the index, so the rows of one Code lie together and are ordered by Gdate within
    // it.
    t.append({"Worktime",
              {num(), hiddenText("Code", 4), text("Gdate", 10, "월일"), text("Gweek", 2, "요일"),
               hiddenText("GMonth", 4), text("InTime", 20, "출근시간"), text("OutTime", 20, "퇴근시간"),
               number("WorkTime", "", hours, true), number("Workhour", "근무시간", hours)},
              {index("ICode_GDATE", {{"Code"}, {"Gdate", true}})}});

    // An index here does more than speed up a search: isCaseInsensitive answers true for gName,
    // Gono, HP and Tel1 because they are indexed, and false for Email or Juso1. Memo is written
    // out in full because no helper makes that type.
    t.append({"Gomast",
              {num(),
               text("Gono", 10, "고객번호"),
               text("gName", 20, "성명"),
               text("gLevel", 10, "등급"),
               hiddenText("BirthDay", 10),
               hiddenText("BEm", 2),
               text("YbirthDay", 10, "금년생일"),
               hiddenText("MarryDay", 10),
               hiddenText("MEm", 2),
               text("YMarryDay", 10, "금년기념"),
               text("Sex", 2, "성별"),
               integer("Nai", "나이"),
               text("Zipcode", 7, "우편번호"),
               text("Juso1", 40, "주소1"),
               text("Juso2", 40, "주소2"),
               text("Tel1", 15, "전화번호"),
               text("HP", 13, "이동전화"),
               integer("IssueCnt", "발급횟수", Money),
               number("Incount", "방문횟수", Money),
               number("Outpay", "매출금액", Money),
               number("MiPay", "미수금액", Money),
               number("BonusJanPay", "적립금액", Money),
               text("FirstDate", 10, "최초등록"),
               text("LastDate", 10, "최종방문"),
               text("Dmyn", 8, "DM"),
               {QStringLiteral("Memo"), FieldType::Memo, 10, {}, {}, true},
               text("Email", 50, "이메일"),
               hiddenText("CarNo1", 10),
               hiddenText("CarNo2", 4),
               hiddenText("Imgpath", 255)},
              // iHP and iTel1 find a calling customer at once in a large list.
              {index("IgName", {{"gName"}}), index("IGono", {{"Gono"}}), index("iHP", {{"HP"}}),
               index("iTel1", {{"Tel1"}})}});

    // The first index leads with Gono and so serves the rows of a single Gono; a search by GDate
    // alone cannot use it well, which is why GDate has an index of its own.
    t.append(
        {"InOut",
         {num(), hiddenText("Gono", 10), text("GDate", 10, "거래일"), text("GWeek", 2, "요일"),
          text("GTime", 10, "시간"), text("Sangpum", 40, "상품명"), number("OutPay", "판매금액", Money),
          number("CashPay", "현금", Money), number("CardPay", "카드", Money), number("EtcPay", "기타금액", Money),
          number("UsePoint", "적립금사용", Money), number("bPoint", "적립금", Money),
          number("Mipay", "미수금액", Money), text("CardSa", 10, "카드사"), text("Bigo", 50, "비고"),
          // The counter's own mark of the sale, so that a sale whose commit
          // was cut off can be found again and is never booked twice.
          hiddenText("SaleToken", 36)},
         // iGDate: the daily and monthly totals read the sales of a period.
         {index("iGono_Gdate", {{"Gono"}, {"GDate", true}}), index("iGDate", {{"GDate"}})}});

    // The table is Sangpum and its field SangPum; the lookups here ignore the difference in case.
    t.append({"Sangpum",
              {num(), text("SangPum", 40, "상품명"), number("Pay", "판매가", QStringLiteral(",0"))},
              {index("iSangpum", {{"SangPum"}})}});

    t.append({"Zipcode",
              {num(), text("Zipcode", 7, "우편번호"), text("Sido", 4, "시도"), text("Gugun", 15, "시군구"),
               text("Dong", 25, "읍면동"), text("Ri", 30, "리"), text("Bunji", 20, "번지"),
               text("iland", 30, "도서"), text("abulk", 30, "대량")},
              {index("Idong", {{"Dong"}})}});

    t.append({"Emoticon", {num(), integer("Gubun"), text("aText", 90)}, {}});

    // The one table without Num, so InsertStatement adds no request for a row number.
    t.append({"Temp",
              {text("GDate", 10), text("GMonth", 10), number("S0"), number("S1"), number("S2"), number("S3"),
               number("S4"), number("S5")},
              {}});

    // USER is a reserved word in PostgreSQL, so a statement has to quote this table's name there.
    t.append({"User",
              {num(), text("Sangho", 40), text("SaNo", 12), text("Uptae", 30), text("Jongmok", 30),
               text("Name", 10), text("Post", 7), text("Juso1", 40), text("Juso2", 40), text("Juso", 26),
               text("Tel", 14), text("Fax", 14)},
              {}});

    // Shared by the Silver, GOLD and VIP fields.
    const QString threshold = QStringLiteral("##,###,##0");
    // FixLevel is the only Logical field in the layout and is written out, as there is no helper
    // for that type.
    t.append({"Setup",
              {num(),
               text("Reader", 10),
               text("Port", 4),
               number("ReadStart"),
               number("ReadEnd"),
               text("Cid", 10),
               text("CidPort", 4),
               number("CashSilver"),
               number("CreditSilver"),
               number("EtcSilver"),
               number("Silver", "", threshold),
               number("CashGold"),
               number("CreditGold"),
               number("EtcGold"),
               number("GOLD", "", threshold),
               number("CashVIP"),
               number("CreditVIP"),
               number("EtcVIP"),
               number("VIP", "", threshold),
               {QStringLiteral("FixLevel"), FieldType::Logical, 0, {}, {}, false},
               integer("EventChk"),
               text("BackupDate", 10),
               integer("BackupChk"),
               text("Title", 64),
               text("BackupPath", 200)},
              {}});
    return t;
}

} // namespace

// The pointer leads into this TableDef's own list and lives no longer than it. An unknown name
// gives null, which callers must check.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// True for a text field that takes part in an index at any position: GDate in InOut qualifies,
// while Bigo does not. An unknown field or one of another type gives false.
bool TableDef::isCaseInsensitive(const QString &fieldName) const
{
    const FieldDef *f = field(fieldName);
    if (!f || f->type != FieldType::Text)
        return false;
    for (const IndexDef &i : indexes)
        for (const IndexField &k : i.fields)
            if (k.name.compare(fieldName, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

const QList<TableDef> &AllTables()
{
    // Built on the first call, with initialisation that C++ makes thread-safe. The list is const
    // and never rebuilt, so pointers from FindTable stay good until the program ends.
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef *FindTable(const QString &name)
{
    for (const TableDef &t : AllTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The table's name is put in front because SQLite keeps index names unique across the whole
// database, ignoring case. Account's iGaejungcode and Gaejung's iGaejungCode would collide; as
// Account_iGaejungcode and Gaejung_iGaejungCode they do not.
QString StoreIndexName(const TableDef &table, const IndexDef &index)
{
    return table.name + QLatin1Char('_') + index.name;
}

QString FitToField(const QString &table, const QString &field, const QString &text)
{
    const TableDef *t = FindTable(table);
    const FieldDef *f = t ? t->field(field) : nullptr;
    // An unknown table or field, or one that is not text, returns the text uncut and raises no
    // error. The writers in Records.cpp call knownField first, which throws for unknown names.
    if (!f || f->type != FieldType::Text)
        return text;
    // The cut falls between characters. For a size of 20, nineteen ASCII letters followed by a
    // Hangul syllable make 21 bytes, so the syllable is dropped whole and 19 bytes remain.
    return cutToBytes(text, f->size);
}

} // namespace kivotra
