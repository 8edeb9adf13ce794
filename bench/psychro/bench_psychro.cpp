// Speed of the moist-air library: these calls sit inside the coil's element-by-element
// simulation, so each must be a fraction of a microsecond and allocate nothing.

#include <benchmark/benchmark.h>

#include <array>

#include "psychro/TxAirState.h"
#include "psychro/TxPsychro.h"

using namespace velko;

namespace {

// A spread of inlet states so branch prediction does not learn one answer.
struct DbWb {
    double pa, db, wb;
};
constexpr std::array<DbWb, 8> kStates{{{101.325, 35, 24},
                                       {101.325, 25, 17},
                                       {95.0, 10, 5},
                                       {101.325, -10, -12},
                                       {80.0, 45, 22},
                                       {110.0, 0.5, -1.5},
                                       {101.325, 60, 35},
                                       {70.0, 20, 11}}};

void BM_FullRecordFromDbWb(benchmark::State& state) {
    TAirStateRec r;
    std::size_t i = 0;
    for (auto _ : state) {
        const DbWb& s = kStates[i++ & 7];
        SetState(r, s.pa, s.db, s.wb, pmTB);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FullRecordFromDbWb);

void BM_WetBulbFromDbRh(benchmark::State& state) {
    constexpr std::array<double, 8> rh{0.45, 0.5, 0.8, 0.2, 0.1, 0.95, 0.3, 0.6};
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 7;
        benchmark::DoNotOptimize(WetBulb(kStates[k].pa, kStates[k].db, rh[k], pmTF));
    }
}
BENCHMARK(BM_WetBulbFromDbRh);

// Every mode, each fed the pair of a set of prepared states.
void BM_Mode(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::array<TAirStateRec, 8> in{};
    for (std::size_t k = 0; k < 8; ++k)
        SetState(in[k], kStates[k].pa, kStates[k].db, kStates[k].wb, pmTB);
    TAirStateRec r;
    std::size_t i = 0;
    for (auto _ : state) {
        AirState(r, in[i++ & 7], mode);
        benchmark::DoNotOptimize(r);
    }
    if (PsyStatus() != psOk) state.SkipWithError("mode failed");
}
BENCHMARK(BM_Mode)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->Arg(10)
    ->Arg(11)
    ->Arg(12)
    ->Arg(13)
    ->Arg(14)
    ->Arg(15)
    ->Arg(16)
    ->Arg(17)
    ->Arg(18)
    ->Arg(19)
    ->Arg(25)
    ->Arg(26)
    ->Arg(28)
    ->Arg(29)
    ->Arg(30)
    ->Arg(31)
    ->Arg(32);

void BM_ParseAirState(benchmark::State& state) {
    constexpr std::array<const char*, 4> texts{"35/24", "25.0/17.0", "-12.5/-14", "30"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAirState(texts[i++ & 3], 101.325, 0.5));
}
BENCHMARK(BM_ParseAirState);

} // namespace
