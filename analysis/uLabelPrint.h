#pragma once

#include <QSqlQuery>

class QWidget;

namespace kivotra {

// "DM 라벨 출력" for the customers of an executed, forward-only query with
// the columns gono, dmyn, Juso1, Juso2, gname and zipcode.
void OpenDmLabels(QSqlQuery rows, QWidget *parent);

} // namespace kivotra
