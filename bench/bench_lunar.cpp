// Cost of one solar-to-lunar and one lunar-to-solar conversion, with the
// skipping moon search the program uses and with the day/hour/minute walk it
// replaces. Dates cycle through forty years so leap months, year ends and the
// deep look-backs of the first months of a year all take their share.
#include "calendar/SolarLunar.h"

#include <benchmark/benchmark.h>

using namespace kivotra::lunar;

namespace {

MoonSearch searchOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? MoonSearch::Skipping : MoonSearch::Stepwise;
}

void label(benchmark::State &state)
{
    state.SetLabel(state.range(0) == 0 ? "skipping" : "stepwise");
}

void BM_SolarToLunar(benchmark::State &state)
{
    const MoonSearch search = searchOf(state);
    qint64 day = 0;
    for (auto _ : state) {
        // 2000-01-01 plus a stride that visits every day of the month over time
        const Date d{2000, 1, int(1 + day % 14610)};
        benchmark::DoNotOptimize(SolarToLunar(d, search));
        day += 37;
    }
    label(state);
}
BENCHMARK(BM_SolarToLunar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LunarToSolar(benchmark::State &state)
{
    const MoonSearch search = searchOf(state);
    int i = 0;
    for (auto _ : state) {
        const int year = 2000 + i % 40;
        const int month = 1 + (i / 40) % 12;
        const int day = 1 + (i * 7) % 30;
        benchmark::DoNotOptimize(LunarToSolar(year, month, day, false, search));
        ++i;
    }
    label(state);
}
BENCHMARK(BM_LunarToSolar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NewMoonsAround(benchmark::State &state)
{
    const MoonSearch search = searchOf(state);
    qint64 day = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NewMoonsAround({2000, 1, int(1 + day % 14610)}, search));
        day += 37;
    }
    label(state);
}
BENCHMARK(BM_NewMoonsAround)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Elongation(benchmark::State &state)
{
    long double t = 10000.25L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Elongation(t));
        t += 0.000694444L;
    }
}
BENCHMARK(BM_Elongation);

} // namespace
