#include "analysis/uLabelPrint.h"

#include "foundation/Prompter.h"

namespace kivotra {

// Until the label sheet window is part of the program, the operator is told
// so instead of nothing happening.
void OpenDmLabels(QSqlQuery rows, QWidget *)
{
    rows.finish();
    prompt().message(QStringLiteral("DM 라벨 출력 창이 아직 설치되지 않았습니다."));
}

} // namespace kivotra
