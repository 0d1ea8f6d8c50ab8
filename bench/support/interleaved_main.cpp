// The main of the benchmark programs that compare the engine's routines with plain library calls
// in one run. The benchmarks run in rounds (paired_rounds.h): each round runs every benchmark
// once, the sides of a comparison one right after the other in random order, so that a side is
// not favoured by when it ran (a busy host, a warm page cache, a disk still writing back). The
// number of rounds is the program's default or --benchmark_repetitions. Flags given on the
// command line come after these defaults and win over them. After the console's table come the
// lines a program registered (summary_lines.h). Another output format, an output file or a
// listing runs the library's own repetitions in random order, without the lines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/paired_rounds.h"
#include "platform/system/heap_options.h"

int main(int argc, char** argv) {
    // The engine fixes the C library's heap thresholds as it starts. The two sides of a bench share
    // this process, so the thresholds are fixed before either side runs: otherwise the side that
    // happened to run before the engine's start worked under the library's sliding threshold (a
    // graphics driver's upload buffer mapped afresh every few frames) and the other did not.
    orv::platform::system::KeepLargeBlocksInHeap();
    constexpr std::string_view kRepetitionsFlag = "--benchmark_repetitions=";
    int rounds = orv::bench::DefaultRounds();
    bool console = true;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(kRepetitionsFlag)) {
            rounds = std::max(1, std::atoi(arg.substr(kRepetitionsFlag.size()).data()));
            continue;
        }
        if ((arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console") ||
            arg.starts_with("--benchmark_out=") || arg.starts_with("--benchmark_list_tests"))
            console = false;
        given.emplace_back(arg);
    }
    std::vector<std::string> flags = {argv[0], "--benchmark_enable_random_interleaving=true",
                                      "--benchmark_repetitions=" + std::to_string(console ? 1 : rounds)};
    if (!console) flags.emplace_back("--benchmark_display_aggregates_only=true");
    flags.insert(flags.end(), given.begin(), given.end());
    std::vector<char*> args;
    for (std::string& flag : flags) args.push_back(flag.data());
    args.push_back(nullptr);

    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (console)
        orv::bench::RunPairedRounds(rounds);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
