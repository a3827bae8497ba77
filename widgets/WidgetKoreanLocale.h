#pragma once

namespace kivotra {

// Puts the program into the Korean locale (calendars, day and month names)
// and loads Qt's own Korean translations (Debian's qt6-translations-l10n), so
// standard buttons read "예", "아니요", "확인", "취소". Call once after the
// application object exists and before any window is made. False when the
// translations are missing; the program then runs with Qt's English texts.
bool InstallKoreanLocale();

} // namespace kivotra
