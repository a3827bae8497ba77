#include "analysis/DmLabels.h"

#include "store/StoreError.h"
#include "text/Cp949.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra {

namespace {

// What each label box holds, in code page 949 bytes.
constexpr int CardnoBytes = 16;
constexpr int JusoBytes = 40;
constexpr int GnameBytes = 20;
constexpr int ZipcodeBytes = 7;

const QString Allowed = QStringLiteral("허용");

// Throws when the name is missing, so the positions it returns can be used without a check.
int column(const QSqlRecord &record, const QString &name)
{
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw OperationError(QStringLiteral("DM 라벨에 필요한 항목이 조회 결과에 없습니다: ") + name);
}

void run(QSqlQuery &resultSet)
{
    if (!resultSet.exec())
        throw StoreError(resultSet.lastError());
}

// Font sizes of the sheet are screen pixels at 96 dots per inch.
report::Font labelFont(int pixels, bool bold = false)
{
    report::Font font;
    // For example, 13 pixels give 13 * 72 / 96 = 9.75 points.
    font.points = pixels * 72.0 / 96.0;
    font.bold = bold;
    return font;
}

} // namespace

DmLabelSheet ReadDmLabels(QSqlQuery &resultSet, int blanks, int total, const ProgressReport &progress)
{
    // Running the query again puts it back before its first row, even if someone has already read
    // from it.
    run(resultSet);
    const QSqlRecord record = resultSet.record();
    // The positions are looked up once, before the loop, so a missing column is reported even when
    // the result has no rows.
    const int gono = column(record, QStringLiteral("gono")), dmyn = column(record, QStringLiteral("dmyn")),
              juso1 = column(record, QStringLiteral("Juso1")), juso2 = column(record, QStringLiteral("Juso2")),
              gname = column(record, QStringLiteral("gname")), zipcode = column(record, QStringLiteral("zipcode"));
    DmLabelSheet sheet;
    sheet.blanks = qMax(0, blanks);
    QSet<QString> seen;
    int done = 0;
    while (resultSet.next()) {
        const QString customer = resultSet.value(gono).toString();
        // A refused row is not put in seen, so a later row of the same customer that allows mail
        // would still give a label.
        if (resultSet.value(dmyn).toString() == Allowed && !seen.contains(customer)) {
            seen.insert(customer);
            // The values follow the field order of DmLabel. Repeats were compared by the full
            // number, before it is cut here.
            sheet.labels.append({cutToBytes(customer, CardnoBytes),
                                 cutToBytes(resultSet.value(juso1).toString(), JusoBytes),
                                 cutToBytes(resultSet.value(juso2).toString(), JusoBytes),
                                 cutToBytes(resultSet.value(gname).toString(), GnameBytes),
                                 cutToBytes(resultSet.value(zipcode).toString(), ZipcodeBytes)});
        }
        ++done;
        // The total grows with the rows when there are more than counted: the 12th row of an
        // expected 10 is reported as 12 of 12.
        if (progress)
            progress(done, qMax(total, done));
    }
    // Fewer rows than counted: the set leaves out refusals and repeated
    // customers the count included, or the store lost rows since.
    if (progress && done < total)
        progress(total, total);
    return sheet;
}

report::Report DmLabelReport(int blanks)
{
    using report::Align;
    using report::Field;
    report::Report r;
    r.title = QStringLiteral("DM 라벨");
    r.page.margins = {5, 16, 2, 8};
    // "Column by column": down the eight cells of the left column, then the right.
    r.labels = report::LabelSetup{2, 101.5, 33.9, 101.5, report::LabelSetup::Fill::DownThenAcross, blanks};
    r.detail = {33.9,
                {Field({10.0, 3.4, 80.0, 3.9}, QStringLiteral("juso1"), Align::Left, labelFont(13)),
                 Field({10.0, 9.9, 80.0, 3.9}, QStringLiteral("juso2"), Align::Left, labelFont(13)),
                 Field({10.1, 17.2, 27.0, 3.4}, QStringLiteral("cardno"), Align::Left, labelFont(11)),
                 Field({39.5, 17.0, 34.0, 4.1}, QStringLiteral("gname"), Align::Right, labelFont(13, true)),
                 report::Text({74.8, 17.2, 12.8, 3.4}, QStringLiteral("님 귀하 "), Align::Left, labelFont(13)),
                 Field({52.0, 23.0, 35.6, 5.3}, QStringLiteral("zipcode"), Align::Right, labelFont(17, true))}};
    // A label cannot grow: a field wider than its box (capitals and digits
    // take more room a byte than Hangul) is set smaller on its line rather
    // than running into the next field.
    for (report::Element &e : r.detail.elements)
        e.oneLine = true;
    return r;
}

report::Document LayOutDmLabels(const DmLabelSheet &sheet)
{
    QList<QVariantList> rows;
    rows.reserve(sheet.labels.size());
    // The values must keep the order of the names passed to ListRows below, as they are matched by
    // position.
    for (const DmLabel &l : sheet.labels)
        rows.append({l.cardno, l.juso1, l.juso2, l.gname, l.zipcode});
    auto source = report::ListRows({QStringLiteral("cardno"), QStringLiteral("juso1"), QStringLiteral("juso2"),
                                    QStringLiteral("gname"), QStringLiteral("zipcode")},
                                   rows);
    return report::Document::layOut(DmLabelReport(sheet.blanks), *source);
}

} // namespace kivotra
