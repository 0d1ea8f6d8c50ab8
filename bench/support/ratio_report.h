#pragma once
// A console reporter that, after the usual table, prints each benchmark's median against the median
// of its "Bare" sibling: benchmarks named Family/Variant/args are compared with Family/Bare/args
// of the same run, so the ratios come from one run and share the machine's state.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orv::bench {

class RatioToBareReporter : public benchmark::ConsoleReporter {
 public:
    RatioToBareReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            const std::size_t slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string group =
                name.substr(0, slash) + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            Group& g = groups_[group];
            const double median = run.GetAdjustedRealTime();
            if (name.compare(slash + 1, std::string::npos, "Bare") == 0)
                g.bare = median;
            else
                g.variants.emplace_back(name.substr(slash + 1), median);
        }
    }

    void Finalize() override {
        std::string text;
        for (const auto& [group, g] : groups_) {
            if (g.bare <= 0 || g.variants.empty()) continue;
            char line[256];
            std::snprintf(line, sizeof line, "  %-44s", group.c_str());
            text += line;
            for (const auto& [variant, median] : g.variants) {
                std::snprintf(line, sizeof line, "  %s %.2fx", variant.c_str(), median / g.bare);
                text += line;
            }
            text += "\n";
        }
        if (!text.empty()) GetOutputStream() << "\nMedians against the bare entry's median of the same run:\n" << text;
        ConsoleReporter::Finalize();
    }

 private:
    struct Group {
        double bare = 0;
        std::vector<std::pair<std::string, double>> variants;
    };
    std::map<std::string, Group> groups_;  // by Family/args
};

}  // namespace orv::bench
