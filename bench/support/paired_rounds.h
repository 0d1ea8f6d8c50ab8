#pragma once
// Runs a program's benchmarks in rounds and reports them: every round runs each benchmark once,
// the two sides of a ratio line (summary_lines.h) one right after the other in random order, so
// that both sides of a round share the state of the machine (on a shared host a side's times jump
// between levels some 10-30% apart from one second to the next, and both sides move together).
// A ratio line prints the median over the rounds of each round's ratio of the two sides, beside
// the ratio of the two sides' own medians.

namespace orv::bench {

// Runs `rounds` rounds of the benchmarks that the filter flag selects (Initialize has parsed the
// flags, with one repetition a run), then prints the table and the summary lines to the console.
void RunPairedRounds(int rounds);

// The number of rounds a program runs without --benchmark_repetitions (5 unless it set another).
int DefaultRounds();

}  // namespace orv::bench
