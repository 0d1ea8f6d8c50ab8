// The main of the benchmark programs that compare the engine's routines with plain library calls
// in one run. Each benchmark runs as several repetitions, and the repetitions of all benchmarks run
// in random order, so a side is not favoured by when it ran (a busy machine, a warm page cache,
// a disk still writing back). Flags given on the command line come after these defaults and win
// over them, for example --benchmark_repetitions=1 for a quick look.

#include <benchmark/benchmark.h>

#include <vector>

int main(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args;
    args.push_back(argv[0]);
    args.push_back(interleave);
    args.push_back(repetitions);
    args.push_back(aggregates);
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);

    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
