// Start-up: an empty bound program (made with the program toolkit, bench/startup/empty_program.cpp)
// against a plain C++ hello world, each spawned and waited for, output to /dev/null. The time of one
// iteration is a whole process: loading and relocating the executable and its shared objects, the
// runtime's start-up and shutdown, and the exit. Repetitions of both run interleaved, and the ratio
// of their medians is printed at the end (goal: at most 1.5). On a machine shared with other work
// the wall time also holds the waits for a processor, so the child's own processor time (user and
// system, counter child_cpu_us) is kept as well and its ratio printed beside. The benchmarks run on
// wall time: the parent only waits, so its own processor time would take minutes to add up.
//
// Every run makes and removes its instance folder under the private temp folder ($XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp). A login session's $XDG_RUNTIME_DIR is a memory file system; where the
// temp folder is on a disk whose file system discards freed blocks as it frees them, removing the
// folders waits for the device once per folder. So the empty program also runs with its temp
// folder in a fresh folder under /dev/shm (EmptyBoundProgramTempInMemory), and both ratios are
// printed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program and waits for it, adding its processor time to *cpuMicroseconds; false when it
// could not be started or did not end with 0.
bool RunOnce(const char* path, char** environment, double* cpuMicroseconds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path, &actions, nullptr, argv, environment);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    *cpuMicroseconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The environment with XDG_RUNTIME_DIR naming a private folder under /dev/shm, made at first use
// (empty when /dev/shm is not there).
std::string g_memoryTemp;
std::vector<std::string> g_memoryEnvironmentTexts;
std::vector<char*> g_memoryEnvironment;

char** MemoryTempEnvironment() {
    if (g_memoryEnvironment.empty()) {
        char pattern[] = "/dev/shm/orv-startup-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) g_memoryTemp = pattern;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0) g_memoryEnvironmentTexts.push_back(*entry);
        g_memoryEnvironmentTexts.push_back("XDG_RUNTIME_DIR=" + g_memoryTemp);
        for (std::string& text : g_memoryEnvironmentTexts) g_memoryEnvironment.push_back(text.data());
        g_memoryEnvironment.push_back(nullptr);
    }
    return g_memoryEnvironment.data();
}

void Spawn(benchmark::State& state, const char* path, char** environment = environ) {
    double cpuMicroseconds = 0;
    for (auto _ : state) {
        if (!RunOnce(path, environment, &cpuMicroseconds)) {
            state.SkipWithError((std::string(path) + " did not start or did not end with 0").c_str());
            break;
        }
    }
    state.counters["child_cpu_us"] = benchmark::Counter(cpuMicroseconds, benchmark::Counter::kAvgIterations);
}

void EmptyBoundProgram(benchmark::State& state) { Spawn(state, ORV_STARTUP_EMPTY_PROGRAM); }
void EmptyBoundProgramTempInMemory(benchmark::State& state) {
    char** environment = MemoryTempEnvironment();
    if (g_memoryTemp.empty()) {
        state.SkipWithError("no folder could be made under /dev/shm");
        return;
    }
    Spawn(state, ORV_STARTUP_EMPTY_PROGRAM, environment);
}
void PlainHelloWorld(benchmark::State& state) { Spawn(state, ORV_STARTUP_HELLO_WORLD); }

BENCHMARK(EmptyBoundProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(EmptyBoundProgramTempInMemory)->Unit(benchmark::kMicrosecond)->UseRealTime();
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
void PrintRatio(const char* bench, const char* what, const std::map<std::string, double>& medians) {
    const auto bound = medians.find(bench);
    const auto plain = medians.find("PlainHelloWorld");
    if (bound != medians.end() && plain != medians.end() && plain->second > 0)
        std::printf("Start-up, empty bound program%s / plain hello world, %s (medians): %.2fx\n",
                    bound->first == "EmptyBoundProgram" ? "" : " (temp folder in memory)", what,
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
    for (const char* bench : {"EmptyBoundProgram", "EmptyBoundProgramTempInMemory"}) {
        PrintRatio(bench, "wall time", reporter.wall);
        PrintRatio(bench, "child processor time", reporter.childCpu);
    }
    // A run removes its instance folder and the temp root as it ends; one that failed may have left
    // them, so the folder goes with whatever is in it.
    if (!g_memoryTemp.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(g_memoryTemp, ignored);
    }
    return 0;
}
