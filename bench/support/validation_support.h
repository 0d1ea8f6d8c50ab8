#pragma once
// What the validation benchmarks share: a population of live records that stays registered while
// a benchmark runs, and a main that runs repetitions in random interleaving unless told otherwise
// and prints every benchmark's median against its bare sibling's.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/ratio_report.h"
#include "host/binding/live_records.h"
#include "host/binding/object_header.h"

namespace orv::bench {

// Live records of every type, one heap allocation each, so that the registry holds `total` pairs
// (counting the records that exist already) while the population lives.
class LivePopulation {
 public:
    explicit LivePopulation(std::size_t total) {
        const std::size_t before = host::LiveRecordCount();
        if (total > before) Add(total - before);
    }
    LivePopulation() = default;

    // Makes `count` more records (types taking turns), allocated after whatever the caller made
    // before: records made between calls lie among these in memory.
    void Add(std::size_t count) {
        for (std::size_t n = 0; n < count; ++n)
            records_.push_back(
                std::make_unique<Record>(static_cast<host::HandleType>(1 + records_.size() % host::kHandleTypeCount)));
    }

 private:
    struct Record {
        explicit Record(host::HandleType type) : header(type, this) {}
        host::ObjectHeader header;
    };
    std::vector<std::unique_ptr<Record>> records_;
};

// The numbers of live records every validation benchmark runs with.
inline void LiveRecordArgs(benchmark::internal::Benchmark* b) { b->ArgName("live")->Arg(1000)->Arg(1000000); }

// Runs the registered benchmarks with 10 repetitions in random interleaving, reporting the
// aggregates, then the ratios of the medians to the bare entries' (bench/support/ratio_report.h): the
// cases of one run share the machine's state, so their ratios hold. Flags on the command line come
// later and win.
inline int RunInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=10";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], interleave, repetitions, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioToBareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace orv::bench
