// Start-up: an empty bound program (made with the program toolkit, bench/startup/empty_program.cpp)
// against a plain C++ hello world, each spawned and waited for, output to /dev/null. The time of one
// iteration is a whole process: loading and relocating the executable and its shared objects, the
// runtime's start-up and shutdown, and the exit. Repetitions of both run interleaved, and the ratio
// of their medians is printed at the end (goal: at most 1.5). On a machine shared with other work
// the wall time also holds the waits for a processor, so the child's own processor time (user and
// system, counter child_cpu_us) is kept as well and its ratio printed beside. The benchmarks run on
// wall time: the parent only waits, so its own processor time would take minutes to add up.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program and waits for it, adding its processor time to *cpuMicroseconds; false when it
// could not be started or did not end with 0.
bool RunOnce(const char* path, double* cpuMicroseconds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    *cpuMicroseconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Spawn(benchmark::State& state, const char* path) {
    double cpuMicroseconds = 0;
    for (auto _ : state) {
        if (!RunOnce(path, &cpuMicroseconds)) {
            state.SkipWithError((std::string(path) + " did not start or did not end with 0").c_str());
            break;
        }
    }
    state.counters["child_cpu_us"] = benchmark::Counter(cpuMicroseconds, benchmark::Counter::kAvgIterations);
}

void EmptyBoundProgram(benchmark::State& state) { Spawn(state, ORV_STARTUP_EMPTY_PROGRAM); }
void PlainHelloWorld(benchmark::State& state) { Spawn(state, ORV_STARTUP_HELLO_WORLD); }

BENCHMARK(EmptyBoundProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainHelloWorld)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The console report, keeping each benchmark's median wall time and child processor time.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            wall[run.run_name.function_name] = run.GetAdjustedRealTime();
            const auto cpu = run.counters.find("child_cpu_us");
            if (cpu != run.counters.end()) childCpu[run.run_name.function_name] = cpu->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> wall;
    std::map<std::string, double> childCpu;
};

// Prints bound / plain of one measure when both were taken.
void PrintRatio(const char* what, const std::map<std::string, double>& medians) {
    const auto bound = medians.find("EmptyBoundProgram");
    const auto plain = medians.find("PlainHelloWorld");
    if (bound != medians.end() && plain != medians.end() && plain->second > 0)
        std::printf("Start-up, empty bound program / plain hello world, %s (medians): %.2fx\n", what,
                    bound->second / plain->second);
}

}  // namespace

// Ten repetitions in random interleaving, aggregates only; flags on the command line come later and
// win.
int main(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=10";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args{argv[0], interleave, repetitions, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatio("wall time", reporter.wall);
    PrintRatio("child processor time", reporter.childCpu);
    return 0;
}
