/*
 * Keeps what a benchmark program registers at start-up, in order of registration, until the
 * accessors hand it out.
 */
#include "bench/support/summary_lines.h"

#include <utility>

namespace orv::bench {
namespace {

std::vector<RatioLine>& RatioLines() {
    // A static inside the function is made at its first use, so registrations from other source
    // files' initialisers work whatever order those run in.
    static std::vector<RatioLine> lines;
    return lines;
}

std::vector<CounterLine>& CounterLines() {
    static std::vector<CounterLine> lines;
    return lines;
}

int& DefaultRoundsSetting() {
    static int rounds = 0;
    return rounds;
}

}  // namespace

bool AddRatioLine(RatioLine line) {
    RatioLines().push_back(std::move(line));
    return true;
}

bool AddCounterLine(CounterLine line) {
    CounterLines().push_back(std::move(line));
    return true;
}

bool SetDefaultRounds(int rounds) {
    DefaultRoundsSetting() = rounds;
    return true;
}

const std::vector<RatioLine>& RegisteredRatioLines() { return RatioLines(); }
const std::vector<CounterLine>& RegisteredCounterLines() { return CounterLines(); }
int RegisteredDefaultRounds() { return DefaultRoundsSetting(); }

}  // namespace orv::bench
