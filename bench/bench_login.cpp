#include "users/PasswordHash.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace kivotra;

// The work a login does on a password: checking it against its stored hash.
// It must stay well under half a second on a shop's computer.
static void BM_PasswordCheckAtLogin(benchmark::State &state)
{
    const QString stored = HashPassword(QStringLiteral("1234"));
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPasswordHash(stored, QStringLiteral("1234")));
}
BENCHMARK(BM_PasswordCheckAtLogin)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    const PasswordHashCost cost = CurrentPasswordHashCost();
    std::printf("Argon2id: memory %zu KiB, %llu passes, 1 lane (OWASP floor: 19456 KiB, 2 passes)\n"
                "Goal: median under 500 ms per check\n",
                cost.memlimit / 1024, cost.opslimit);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
