// The main of the benchmark programs that compare the engine's routines with plain library calls
// in one run. Each benchmark runs as several repetitions, and the repetitions of all benchmarks run
// in random order, so a side is not favoured by when it ran (a busy machine, a warm page cache,
// a disk still writing back). Flags given on the command line come after these defaults and win
// over them, for example --benchmark_repetitions=1 for a quick look. After the console's table
// come the lines a program registered (summary_lines.h), from the medians of the run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/summary_lines.h"
#include "platform/system/heap_options.h"

namespace orv::bench {
namespace {

std::vector<RatioLine>& RatioLines() {
    static std::vector<RatioLine> lines;
    return lines;
}

std::vector<CounterLine>& CounterLines() {
    static std::vector<CounterLine> lines;
    return lines;
}

// The console's table, keeping each benchmark's median (or its only run, without repetitions).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!(median || only) || run.error_occurred) continue;
            // Keyed without the clock's suffix ("/real_time") and a count of repetitions of its
            // own ("/repeats:15"), so that a line names a benchmark the same way however it is run.
            benchmark::BenchmarkName key = run.run_name;
            key.time_type.clear();
            key.repetitions.clear();
            medians_[key.str()] = run;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintLines() const {
        if (RatioLines().empty() && CounterLines().empty()) return;
        std::printf("\nMedians of this run:\n");
        for (const RatioLine& line : RatioLines()) {
            const Run* top = Find(line.numerator);
            const Run* bottom = Find(line.denominator);
            if (top == nullptr || bottom == nullptr || Time(*bottom) <= 0) {
                std::printf("  %-44s not measured in this run\n", line.label.c_str());
                continue;
            }
            if (top->run_name.time_type != bottom->run_name.time_type) {
                std::printf("  %-44s not comparable: the two sides are timed by different clocks\n",
                            line.label.c_str());
                continue;
            }
            const double ratio = Time(*top) / Time(*bottom);
            if (line.goalAtMost <= 0) {
                std::printf("  %-44s %8.2fx\n", line.label.c_str(), ratio);
                continue;
            }
            std::printf("  %-44s %8.2fx   (goal at most %.2fx: %s)\n", line.label.c_str(), ratio, line.goalAtMost,
                        ratio <= line.goalAtMost ? "met" : "not met");
        }
        for (const CounterLine& line : CounterLines()) {
            const Run* run = Find(line.benchmark);
            if (run == nullptr || run->counters.count(line.counter) == 0) {
                std::printf("  %-44s not measured in this run\n", line.label.c_str());
                continue;
            }
            const double value = run->counters.at(line.counter).value;
            std::printf("  %-44s %8.1f    (goal at least %.1f: %s)\n", line.label.c_str(), value, line.goalAtLeast,
                        value >= line.goalAtLeast ? "met" : "not met");
        }
    }

 private:
    // A benchmark timed by the wall clock (UseRealTime: work that other threads do for it, such as a
    // rasteriser's, counts) is compared by its wall time, any other by the processor time of the
    // thread that ran it.
    static double Time(const Run& run) {
        return run.run_name.time_type == "real_time" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    }

    const Run* Find(const std::string& name) const {
        const auto it = medians_.find(name);
        return it == medians_.end() ? nullptr : &it->second;
    }

    std::map<std::string, Run> medians_;
};

}  // namespace

bool AddRatioLine(RatioLine line) {
    RatioLines().push_back(std::move(line));
    return true;
}

bool AddCounterLine(CounterLine line) {
    CounterLines().push_back(std::move(line));
    return true;
}

}  // namespace orv::bench

int main(int argc, char** argv) {
    // The engine fixes the C library's heap thresholds as it starts. The two sides of a bench share
    // this process, so the thresholds are fixed before either side runs: otherwise the side that
    // happened to run before the engine's start worked under the library's sliding threshold (a
    // graphics driver's upload buffer mapped afresh every few frames) and the other did not.
    orv::platform::system::KeepLargeBlocksInHeap();
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args;
    args.push_back(argv[0]);
    args.push_back(interleave);
    args.push_back(repetitions);
    args.push_back(aggregates);
    // Another output format than the console's goes without the summary lines.
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console") console = false;
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);

    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (console) {
        orv::bench::SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                                   : benchmark::ConsoleReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintLines();
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
