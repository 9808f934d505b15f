#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// CI runs every benchmark program once with QV_BENCH_SMOKE set in the environment, only to see
// that each still runs; its figures are not judged. The programs then register the smallest of
// their sizes alone, run their benchmarks for one iteration and make their large inputs small.
// Read when the benchmarks register, before main. Any thread.
namespace bench {

inline bool smokeRun()
{
    static const bool smoke = std::getenv("QV_BENCH_SMOKE") != nullptr;
    return smoke;
}

// The values of a size argument, smallest first: all of them, or the first in a smoke run.
inline std::vector<std::int64_t> sizes(std::vector<std::int64_t> all)
{
    if (smokeRun() && !all.empty())
        all.resize(1);
    return all;
}

// Registers the sizes as the benchmark's one argument, smallest first: all of them, or the first
// in a smoke run. For Apply() with a lambda that captures nothing.
inline void args(benchmark::internal::Benchmark *benchmark, std::vector<std::int64_t> all)
{
    for (const std::int64_t size : sizes(std::move(all)))
        benchmark->Arg(size);
}

// A fixed iteration count, or one in a smoke run.
inline std::int64_t iterations(std::int64_t count) { return smokeRun() ? 1 : count; }

// A size the program measures at, or a small one for a smoke run.
template <typename T> T measuredOr(T measured, T smoke) { return smokeRun() ? smoke : measured; }

} // namespace bench
