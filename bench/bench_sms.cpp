// Bulk SMS: filling the recipients of an analysis result of 100,000
// customers and building a run's send list from them (goal: under 1 s), and
// one library call through the binding and its hop onto the call thread into
// the scripted test library (goal: under 0.1 ms).
#include "ShopGenerator.h"

#include "sms/SmsLibrary.h"
#include "sms/SmsRecipients.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace kivotra;

static void BM_BulkSmsRecipients100k(benchmark::State &state)
{
    bench::CachedShopFolder(bench::Shop100k);
    CreateMissingTables();
    StoreModel result;
    result.select(QStringLiteral("Select Gono, gName, gLevel, BirthDay, MarryDay, YbirthDay, YMarryDay, HP, Dmyn "
                                 "from Gomast"));
    SmsRecipientModel recipients;
    size_t sent = 0;
    for (auto _ : state) {
        QSqlQuery rows = result.readAll();
        recipients.setRecipients(ReadSmsRecipients(rows));
        const SmsSendList list =
            BuildSmsSendList(recipients.recipients(), QStringLiteral("{{성명}}님 {{생일}} 생일 축하드려요"));
        sent = list.Items.size();
    }
    state.counters["recipients"] = double(recipients.rowCount());
    state.counters["messages"] = double(sent);
    CloseStore();
}
BENCHMARK(BM_BulkSmsRecipients100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

static void BM_SmsCallThroughBinding(benchmark::State &state)
{
    SmsLibrary &library = SmsLibrary::instance();
    if (!library.load(QStringLiteral(KIVOTRA_SCRIPTED_SMS_LIBRARY))) {
        state.SkipWithError(qPrintable(library.error()));
        return;
    }
    SmsAccount account;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.UserCashCheck(QStringLiteral("shop"), account));
    library.unload();
}
BENCHMARK(BM_SmsCallThroughBinding)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
