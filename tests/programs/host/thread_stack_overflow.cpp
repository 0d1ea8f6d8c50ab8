// A program bound thread-safe whose thread recurses until its stack runs out. The fault handlers
// must run on that thread's alternate stack and report "Memory Exception"; the notice after the
// wait must never show. The main thread waits outside every command, since a fault report names
// the command that is running at the time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(10, 0)

namespace {

// Never reached; read at run time so that the recursion is not an endless one to the compiler.
std::atomic<int> g_deepest{-1};

// Each level keeps a small buffer in use, below the size of the stack's guard page, so that the
// calls stay real calls and the overflow meets the guard.
int Deeper(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == g_deepest.load(std::memory_order_relaxed)) return 0;
    return Deeper(depth + 1) + frame[0];
}

void Overflow(std::uintptr_t, std::int32_t) { Deeper(0); }

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("overflow.tsl", 2);
    cmd.MakeThread(reinterpret_cast<void*>(&Overflow), 0);
    orv::program::At("overflow.tsl", 3);
    std::this_thread::sleep_for(std::chrono::seconds(30));
    cmd.Notice("the thread's overflow went unreported", 1, 0, 0, "");
}
