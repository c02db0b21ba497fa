/*
 * Entry point: runs the start helper when asked to, otherwise runs the selected benchmarks and
 * returns 1 on unrecognized arguments.
 */
#include "bench/StartBench.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qz::bench::IsStartHelperRun(argc, argv)) return qz::bench::RunStartHelper(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
