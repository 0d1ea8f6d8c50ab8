#pragma once
// Lines that the interleaved main (interleaved_main.cpp) prints after a run, each from the
// medians of the repetitions of that one run: the ratio of two benchmarks' times (wall
// time for benchmarks timed by the wall clock, else the thread's processor time), or a counter's value, beside the goal
// it is held to. A benchmark program registers them at start-up:
//
//   const bool kRatio = orv::bench::AddRatioLine({"mixer / plain sum", "Mixer", "PlainSum", 3.0});

#include <string>

namespace orv::bench {

struct RatioLine {
    std::string label;
    std::string numerator;  // benchmark names as reported, without an aggregate's suffix
    std::string denominator;
    double goalAtMost;  // 0: no goal, the ratio is only reported
};

struct CounterLine {
    std::string label;
    std::string benchmark;
    std::string counter;
    double goalAtLeast;
};

// Both return true, so that a registration can initialise a constant.
bool AddRatioLine(RatioLine line);
bool AddCounterLine(CounterLine line);

}  // namespace orv::bench
