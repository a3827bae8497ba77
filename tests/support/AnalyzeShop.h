#pragma once

namespace kivotra::test {

// The shop the analysis tests look at, written to the open store as the
// customer and sale windows leave it: four customers, 00003 refusing mail
// and 00004 owing money with no mobile number, and four sales from
// 2008-01-15 to 2008-03-10 (00002 buying twice) between a sale on the day
// before and one on the day after.
void FillAnalyzeShop();

} // namespace kivotra::test
