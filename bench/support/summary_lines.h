#pragma once
// Lines that the interleaved main (interleaved_main.cpp) prints after a run of rounds
// (paired_rounds.h): the ratio of two benchmarks' times (wall time for benchmarks timed by the
// wall clock, else the thread's processor time), or a counter's value, beside the goal it is held
// to. A benchmark program registers them at start-up:
//
//   const bool kRatio = orv::bench::AddRatioLine({"mixer / plain sum", "Mixer", "PlainSum", 3.0});
//
// and may ask for more rounds than the default five (each round runs every benchmark once):
//
//   const bool kRounds = orv::bench::SetDefaultRounds(15);

#include <string>
#include <vector>

namespace orv::bench {

struct RatioLine {
    std::string label;
    std::string numerator;  // benchmark names as reported, without the clock's suffix
    std::string denominator;
    double goalAtMost;  // 0: no goal, the ratio is only reported
};

struct CounterLine {
    std::string label;
    std::string benchmark;
    std::string counter;
    double goalAtLeast;
};

// All three return true, so that a registration can initialise a constant.
bool AddRatioLine(RatioLine line);
bool AddCounterLine(CounterLine line);
bool SetDefaultRounds(int rounds);

// What the program registered.
const std::vector<RatioLine>& RegisteredRatioLines();
const std::vector<CounterLine>& RegisteredCounterLines();
int RegisteredDefaultRounds();  // 0 when the program set none

}  // namespace orv::bench
