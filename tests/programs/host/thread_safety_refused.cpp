// A program bound without thread safety that asks for a thread (or, built with
// REFUSE_FREEZE_RELIEF, for freeze relief): the runtime refuses and ends it, so the notice after
// the call must never show.
#include <cstdint>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

#ifndef REFUSE_FREEZE_RELIEF
namespace {

void Worker(std::uintptr_t, std::int32_t) {}

}  // namespace
#endif

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("refused.tsl", 2);
#ifdef REFUSE_FREEZE_RELIEF
    cmd.SetFreezeRelief(1);
#else
    cmd.MakeThread(reinterpret_cast<void*>(&Worker), 0);
#endif
    orv::program::At("refused.tsl", 3);
    cmd.Notice("after the refusal", 1, 0, 0, "");
}
