// A program bound thread-safe that starts two threads. Each adds 1 to a counter in a bank 50
// times, reading and writing it with separate commands under a program lock and running a
// main-loop step in between, and calls other commands on the way. The main thread waits (through
// Pause) until both threads have ended, then shows what they did.
#include <atomic>
#include <cstdint>
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(10, 0)

namespace {

constexpr int kRounds = 50;

std::uintptr_t g_lock = 0;
std::uintptr_t g_bank = 0;
std::atomic<int> g_ended{0};
std::atomic<int> g_ownHandles{0};

void Ended(std::uintptr_t) { ++g_ended; }

void Worker(std::uintptr_t thread, std::int32_t) {
    auto cmd = orv::program::Commands();
    cmd.SetThreadKillCallback(thread, reinterpret_cast<void*>(&Ended));
    if (cmd.GetRunningThread() == thread) ++g_ownHandles;
    for (int i = 0; i < kRounds; ++i) {
        cmd.CaptureLock(g_lock);
        std::int32_t value = cmd.PeekInt(g_bank, 0);
        cmd.Sync(0, 0, 0);
        cmd.PokeInt(g_bank, value + 1, 0);
        cmd.ReleaseLock(g_lock);
        std::uintptr_t timer = cmd.MakeTimer();
        cmd.Millisecs();
        cmd.KillTimer(timer);
    }
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("threads.tsl", 2);
    g_lock = cmd.MakeLock();
    g_bank = cmd.MakeBank(4);
    orv::program::At("threads.tsl", 4);
    cmd.MakeThread(reinterpret_cast<void*>(&Worker), 0);
    cmd.MakeThread(reinterpret_cast<void*>(&Worker), 1);
    orv::program::At("threads.tsl", 6);
    const std::int32_t start = cmd.Millisecs();
    while (g_ended < 2 && cmd.Millisecs() - start < 30000) cmd.Pause(5);
    orv::program::At("threads.tsl", 8);
    std::string text = "counter " + std::to_string(cmd.PeekInt(g_bank, 0)) + ", ended " + std::to_string(g_ended) +
                       ", own handles " + std::to_string(g_ownHandles);
    cmd.Notice(text.c_str(), 1, 0, 0, "");
}
