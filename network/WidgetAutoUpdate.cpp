#include "network/WidgetAutoUpdate.h"

#include "foundation/Prompter.h"
#include "settings/Settings.h"

namespace kivotra {

int AskAutoUpdateOnce(const QString &settingsPath)
{
    const int value = ReadAutoUpdate(settingsPath);
    if (value != -1)
        return value;
    const bool yes = prompt().confirm(QStringLiteral("프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?"));
    WriteAutoUpdate(settingsPath, yes ? 1 : 0);
    return yes ? 1 : -1;
}

} // namespace kivotra
