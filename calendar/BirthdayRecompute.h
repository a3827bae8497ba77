#pragma once

#include <QSqlDatabase>

#include <functional>

namespace kivotra {

// The yearly run: every customer's this-year birthday (YbirthDay), age (Nai,
// counted the Korean way) and this-year anniversary (YMarryDay) from the stored
// dates and their calendar flags, as one transaction. A row whose birthday's
// year is not a number is left as it was and the run goes on; empty dates are
// not touched, and a date that gives no this-year date keeps the old one.
// progress(done, total) follows the rows. Throws StoreError when the store
// fails: then nothing is changed.
void RecomputeBirthdays(QSqlDatabase db, const std::function<void(int, int)> &progress = {});

} // namespace kivotra
