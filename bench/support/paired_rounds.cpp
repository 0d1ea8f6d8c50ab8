#include "bench/support/paired_rounds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/summary_lines.h"

namespace orv::bench {
namespace {

using Run = benchmark::BenchmarkReporter::Run;

// A benchmark timed by the wall clock (UseRealTime: work that other threads do for it, such as a
// rasteriser's, counts), or by wall-clock times it measured itself (UseManualTime), is compared by
// that time, any other by the processor time of the thread that ran it. In seconds per iteration.
bool ComparedByWallClock(const Run& run) {
    return run.run_name.time_type == "real_time" || run.run_name.time_type == "manual_time";
}

double Seconds(double inUnit, benchmark::TimeUnit unit) { return inUnit / benchmark::GetTimeUnitMultiplier(unit); }

double ComparedSeconds(const Run& run) {
    return Seconds(ComparedByWallClock(run) ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime(), run.time_unit);
}

// A benchmark's name as lines name it: without the clock's suffix ("/real_time") and a count of
// repetitions of its own ("/repeats:15").
std::string KeyOf(const Run& run) {
    benchmark::BenchmarkName key = run.run_name;
    key.time_type.clear();
    key.repetitions.clear();
    return key.str();
}

// A filter that selects the benchmark of this exact name and no other.
std::string ExactFilter(const std::string& name) {
    std::string out = "^";
    for (char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out + "$";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// One benchmark's runs, one a round (a round whose run failed has none).
struct Series {
    std::string name;  // the full name, which its runs are selected by
    std::map<int, Run> byRound;
    std::string error;
};

// Takes the runs of every call into series; passes the machine's description of the first call
// to the console, once.
class RoundReporter : public benchmark::BenchmarkReporter {
 public:
    explicit RoundReporter(benchmark::ConsoleReporter& console) : console_(console) {}

    bool ReportContext(const Context& context) override {
        if (!contextShown_) {
            contextShown_ = true;
            // The table's names carry an aggregate's suffix ("_median"), which a run of one
            // repetition does not leave room for.
            Context widened = context;
            widened.name_field_width += 7;
            return console_.ReportContext(widened);
        }
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string key = KeyOf(run);
            auto [it, added] = series_.try_emplace(key);
            if (added) order_.push_back(key);
            Series& s = it->second;
            s.name = run.run_name.str();
            if (run.error_occurred)
                s.error = run.error_message;
            else
                s.byRound.try_emplace(round_, run);
        }
    }

    void SetRound(int round) { round_ = round; }
    const std::vector<std::string>& Order() const { return order_; }
    const Series* Find(const std::string& key) const {
        const auto it = series_.find(key);
        return it == series_.end() ? nullptr : &it->second;
    }

 private:
    benchmark::ConsoleReporter& console_;
    bool contextShown_ = false;
    int round_ = 0;
    std::map<std::string, Series> series_;
    std::vector<std::string> order_;  // as first reported
};

// The benchmarks of the first round in groups: those that ratio lines join (directly or through
// a benchmark they share) form one group, every other benchmark a group of its own.
std::vector<std::vector<std::string>> Groups(const std::vector<std::string>& keys) {
    std::map<std::string, std::string> parent;
    for (const std::string& key : keys) parent[key] = key;
    auto root = [&parent](std::string key) {
        while (parent[key] != key) key = parent[key];
        return key;
    };
    for (const RatioLine& line : RegisteredRatioLines()) {
        if (parent.count(line.numerator) == 0 || parent.count(line.denominator) == 0) continue;
        parent[root(line.numerator)] = root(line.denominator);
    }
    std::map<std::string, std::vector<std::string>> byRoot;
    std::vector<std::string> roots;
    for (const std::string& key : keys) {
        auto [it, added] = byRoot.try_emplace(root(key));
        if (added) roots.push_back(it->first);
        it->second.push_back(key);
    }
    std::vector<std::vector<std::string>> groups;
    for (const std::string& r : roots) groups.push_back(byRoot[r]);
    return groups;
}

// A run standing for an aggregate of a series: the first run's names and unit, with the given
// times per iteration (in the run's unit) and counters.
Run Aggregate(const Run& like, const char* name, double real, double cpu, benchmark::UserCounters counters,
              int rounds) {
    Run out = like;
    out.run_type = Run::RT_Aggregate;
    out.aggregate_name = name;
    out.aggregate_unit = benchmark::kTime;
    out.repetitions = rounds;
    out.repetition_index = Run::no_repetition_index;
    const double iterations = static_cast<double>(out.iterations);
    out.real_accumulated_time = Seconds(real, out.time_unit) * iterations;
    out.cpu_accumulated_time = Seconds(cpu, out.time_unit) * iterations;
    out.counters = std::move(counters);
    return out;
}

// The console's table: per benchmark, the median, the fastest and the slowest round and the
// spread of its compared clock, over the rounds.
void PrintTable(const RoundReporter& rounds, benchmark::ConsoleReporter& console, int roundCount) {
    for (const std::string& key : rounds.Order()) {
        const Series& s = *rounds.Find(key);
        if (s.byRound.empty()) {
            Run failed;
            failed.run_name.function_name = s.name;
            failed.error_occurred = true;
            failed.error_message = s.error;
            console.ReportRuns({failed});
            continue;
        }
        std::vector<double> real, cpu, compared;
        std::map<std::string, std::vector<double>> counterValues;
        for (const auto& [round, run] : s.byRound) {
            real.push_back(run.GetAdjustedRealTime());
            cpu.push_back(run.GetAdjustedCPUTime());
            compared.push_back(ComparedSeconds(run));
            for (const auto& [name, counter] : run.counters) counterValues[name].push_back(counter.value);
        }
        const Run& first = s.byRound.begin()->second;
        benchmark::UserCounters medians = first.counters;
        for (auto& [name, counter] : medians) counter.value = Median(counterValues[name]);
        const auto fastest = std::min_element(compared.begin(), compared.end()) - compared.begin();
        const auto slowest = std::max_element(compared.begin(), compared.end()) - compared.begin();
        const double mean = std::accumulate(compared.begin(), compared.end(), 0.0) / compared.size();
        double squares = 0;
        for (double v : compared) squares += (v - mean) * (v - mean);
        const double spread = compared.size() > 1 ? std::sqrt(squares / (compared.size() - 1)) / mean : 0.0;
        Run cv = Aggregate(first, "cv", spread, spread, {}, roundCount);
        cv.aggregate_unit = benchmark::kPercentage;
        // The console prints a percentage from the accumulated times as they stand.
        cv.real_accumulated_time = cv.cpu_accumulated_time = spread;
        console.ReportRuns({Aggregate(first, "median", Median(real), Median(cpu), medians, roundCount),
                            Aggregate(first, "min", real[fastest], cpu[fastest], {}, roundCount),
                            Aggregate(first, "max", real[slowest], cpu[slowest], {}, roundCount), cv});
    }
}

void PrintLines(const RoundReporter& rounds) {
    if (RegisteredRatioLines().empty() && RegisteredCounterLines().empty()) return;
    std::printf(
        "\nRatios of this run: the median over the rounds of each round's ratio (the two sides ran one after "
        "the other); in brackets, the ratio of the two sides' own medians:\n");
    for (const RatioLine& line : RegisteredRatioLines()) {
        const Series* top = rounds.Find(line.numerator);
        const Series* bottom = rounds.Find(line.denominator);
        std::vector<double> ratios, tops, bottoms;
        bool sameClock = true;
        if (top != nullptr && bottom != nullptr) {
            for (const auto& [round, run] : top->byRound) {
                const auto other = bottom->byRound.find(round);
                if (other == bottom->byRound.end() || ComparedSeconds(other->second) <= 0) continue;
                sameClock = sameClock && ComparedByWallClock(run) == ComparedByWallClock(other->second);
                ratios.push_back(ComparedSeconds(run) / ComparedSeconds(other->second));
                tops.push_back(ComparedSeconds(run));
                bottoms.push_back(ComparedSeconds(other->second));
            }
        }
        if (ratios.empty()) {
            std::printf("  %-44s not measured in this run\n", line.label.c_str());
            continue;
        }
        if (!sameClock) {
            std::printf("  %-44s not comparable: the two sides are timed by different clocks\n", line.label.c_str());
            continue;
        }
        const double ratio = Median(ratios);
        const double ofMedians = Median(tops) / Median(bottoms);
        if (line.goalAtMost <= 0) {
            std::printf("  %-44s %8.2fx   [%.2fx]\n", line.label.c_str(), ratio, ofMedians);
            continue;
        }
        std::printf("  %-44s %8.2fx   [%.2fx]   (goal at most %.2fx: %s)\n", line.label.c_str(), ratio, ofMedians,
                    line.goalAtMost, ratio <= line.goalAtMost ? "met" : "not met");
    }
    for (const CounterLine& line : RegisteredCounterLines()) {
        const Series* s = rounds.Find(line.benchmark);
        std::vector<double> values;
        if (s != nullptr)
            for (const auto& [round, run] : s->byRound) {
                const auto it = run.counters.find(line.counter);
                if (it != run.counters.end()) values.push_back(it->second.value);
            }
        if (values.empty()) {
            std::printf("  %-44s not measured in this run\n", line.label.c_str());
            continue;
        }
        const double value = Median(values);
        std::printf("  %-44s %8.1f    (goal at least %.1f: %s; the median over the rounds)\n", line.label.c_str(),
                    value, line.goalAtLeast, value >= line.goalAtLeast ? "met" : "not met");
    }
}

}  // namespace

int DefaultRounds() {
    const int registered = RegisteredDefaultRounds();
    return registered > 0 ? registered : 5;
}

void RunPairedRounds(int rounds) {
    benchmark::ConsoleReporter console(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                             : benchmark::ConsoleReporter::OO_None);
    RoundReporter reporter(console);
    std::mt19937 random(std::random_device{}());
    // The first round runs what the filter selects, in the library's random order, and finds the
    // benchmarks' names; the others run each group's benchmarks one after the other.
    reporter.SetRound(0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<std::vector<std::string>> groups = Groups(reporter.Order());
    for (int round = 1; round < rounds; ++round) {
        reporter.SetRound(round);
        std::shuffle(groups.begin(), groups.end(), random);
        for (std::vector<std::string>& group : groups) {
            std::shuffle(group.begin(), group.end(), random);
            for (const std::string& key : group)
                benchmark::RunSpecifiedBenchmarks(&reporter, ExactFilter(reporter.Find(key)->name));
        }
    }
    PrintTable(reporter, console, rounds);
    console.Finalize();
    PrintLines(reporter);
}

}  // namespace orv::bench
