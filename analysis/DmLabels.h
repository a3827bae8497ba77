#pragma once

#include "foundation/LongOperation.h"
#include "report/Report.h"

#include <QList>
#include <QString>

class QSqlQuery;

namespace kivotra {

// One address label, its texts cut to the sizes the label's boxes were made
// for (code page 949 bytes).
struct DmLabel {
    QString cardno; // the customer number
    QString juso1, juso2;
    QString gname;
    QString zipcode;
};

// One print run: the cells a partly used sheet has already lost, then the labels.
struct DmLabelSheet {
    int blanks = 0;
    QList<DmLabel> labels;
};

// The most blank cells asked for before the first label. No real limit: a
// count past one sheet only puts empty pages first.
inline constexpr int MaxDmLabelBlanks = 99999;

// Shown when the set holds no customer who allows mailings.
inline const QString NoDmLabelsMessage =
    QStringLiteral("출력할 라벨이 없습니다.\r\r우편 발송을 허용한 고객이 없습니다.");

// Runs the analysis result set again, with its bound values, and reads one
// label per customer from it: the first row of each customer number (a sales
// set has a row per sale), and only customers who allow mailings ("허용" in
// dmyn), the others get no mail at all, as they get no SMS. The columns gono,
// dmyn, Juso1, Juso2, gname and zipcode are found in any case. blanks cells
// stay empty before the first label. progress sees the rows read of total,
// the rows counted beforehand (the analysis window's 자료수, which takes in
// the refusals and repeated customers the set leaves out), and ends at total,
// or at the rows read should the store have gained rows since. Throws
// StoreError when the set cannot be run and OperationError when it lacks a
// column.
DmLabelSheet ReadDmLabels(QSqlQuery &resultSet, int blanks, int total, const ProgressReport &progress = {});

// The label sheet: A4 with two columns of eight labels, filled column by
// column: down the first column, then down the second.
report::Report DmLabelReport(int blanks);
report::Document LayOutDmLabels(const DmLabelSheet &sheet);

} // namespace kivotra
