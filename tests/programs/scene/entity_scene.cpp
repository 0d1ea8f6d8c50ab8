// A program that opens a DX window, builds a small scene of pivots in the default world and a
// second world, moves, turns, points and orbits them, kills them and shows what it reads back,
// one line each; a stale entity handle at the end is the program's fault.
#include "programs/toolkit/program.h"
#include "tests/programs/scene/show_reading.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "Scene")

namespace {

void Show(const char* label, float x, float y, float z, int extra = 0) {
    orv::test_programs::ShowReading(kCaption.body->chars, label, x, y, z, extra, 3);
}

}  // namespace

ORV_PROGRAM_MAIN {
    using orv::program::At;
    auto cmd = orv::program::Commands();
    At("scene.tsl", 1);
    std::uintptr_t window = cmd.MakeWindowDX(320, 240, 32, 0, 0, 0);
    std::uintptr_t world = cmd.GetCurrentWorld();
    Show("worlds", 0, 0, 0, cmd.GetWorldCount() * 10 + (world != 0 ? 1 : 0));

    // base = MakePivot() : PositionEnt base, 10, 0, 0 : TurnEnt base, 0, 90, 0
    At("scene.tsl", 2);
    std::uintptr_t base = cmd.MakePivot(0);
    cmd.PositionEnt(base, 10, 0, 0, 0);
    cmd.TurnEnt(base, 0, 90, 0);
    // arm = MakePivot(base) : PositionEnt arm, 0, 0, 2 : GetEntPos arm, x, y, z, 1
    std::uintptr_t arm = cmd.MakePivot(base);
    cmd.PositionEnt(arm, 0, 0, 2, 0);
    float x = 0, y = 0, z = 0;
    cmd.GetEntPos(arm, &x, &y, &z, 1);
    Show("arm", x, y, z, cmd.GetEntChildCount(base));

    // MoveEnt base, 0, 0, 1 : OrbitEnt arm, 90
    At("scene.tsl", 3);
    cmd.MoveEnt(base, 0, 0, 1);
    Show("base", cmd.GetEntPosX(base, 0), cmd.GetEntPosY(base, 0), cmd.GetEntPosZ(base, 0), cmd.GetEntZGroup(base));
    cmd.OrbitEnt(arm, 90);
    Show("orbited", cmd.GetEntPosX(arm, 0), cmd.GetEntPosY(arm, 0), cmd.GetEntPosZ(arm, 0),
         static_cast<int>(cmd.GetEntRotY(arm, 0)));

    // other = MakeWorld() : SetEntWorld arm, other : PointEnt base, 0, 0, 0, 3, 1, 0
    At("scene.tsl", 4);
    std::uintptr_t other = cmd.MakeWorld();
    cmd.SetEntWorld(arm, other);
    cmd.PointEnt(base, 0, 0, 0, 3, 1, 0);
    Show("pointed", cmd.GetEntRotX(base, 0), cmd.GetEntRotY(base, 0), cmd.GetEntRotZ(base, 0),
         cmd.GetWorldEntCount(other) * 10 + cmd.GetEntChildCount(base));

    // KillWorld other : KillEnt base
    At("scene.tsl", 5);
    cmd.KillWorld(other);
    cmd.KillEnt(base);
    Show("left", 0, 0, 0, cmd.GetWorldCount() * 10 + cmd.GetWorldEntCount(world));

    // A killed entity's handle: the program ends with the invalid-handle report.
    At("scene.tsl", 6);
    cmd.PositionEnt(base, 1, 1, 1, 0);
    cmd.KillWindow(window);
}
