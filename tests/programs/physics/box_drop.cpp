// A program that drops a box on a floor through the shape, collision and mass commands in a
// headless DX window and shows the box's position at the start, on its way down and once it rests,
// one line each.
#include "programs/toolkit/program.h"
#include "tests/programs/scene/show_reading.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "Box drop")

namespace {

void Show(const char* label, float x, float y, float z, int extra) {
    orv::test_programs::ShowReading(kCaption.body->chars, label, x, y, z, extra, 3);
}

}  // namespace

ORV_PROGRAM_MAIN {
    using orv::program::At;
    auto cmd = orv::program::Commands();
    At("drop.tsl", 1);
    std::uintptr_t window = cmd.MakeWindowDX(320, 240, 32, 0, 0, 0);

    // SetCollisions 1, 2 : floor = MakePivot() : PositionEnt floor, 0, -1, 0
    // AddEntBoxShape floor, 20, 1, 20 : CollisionEnt floor, 2
    At("drop.tsl", 2);
    cmd.SetCollisions(1, 2, 0, 0, 0);
    std::uintptr_t floor = cmd.MakePivot(0);
    cmd.PositionEnt(floor, 0, -1, 0, 0);
    cmd.AddEntBoxShape(floor, 20, 1, 20, 0);
    cmd.CollisionEnt(floor, 2, 0);

    // box = MakePivot() : PositionEnt box, 0, 5, 0 : AddEntBoxShape box, 0.5, 0.5, 0.5
    // CollisionEnt box, 1 : SetEntMass box, 2
    At("drop.tsl", 3);
    std::uintptr_t box = cmd.MakePivot(0);
    cmd.PositionEnt(box, 0, 5, 0, 0);
    cmd.AddEntBoxShape(box, 0.5f, 0.5f, 0.5f, 0);
    cmd.CollisionEnt(box, 1, 0);
    cmd.SetEntMass(box, 2, 0);
    Show("start", cmd.GetEntPosX(box, 1), cmd.GetEntPosY(box, 1), cmd.GetEntPosZ(box, 1),
         cmd.GetEntShapeCount(box) * 10 + static_cast<int>(cmd.GetEntMass(box)));

    // The physics thread steps at its own pace: the program syncs (with a short pause) until the
    // box is well on its way down, then until it has stayed still for 30 frames.
    // Repeat : Sync : Pause 1 : Until EntityY(box, 1) < 4
    At("drop.tsl", 4);
    int frames = 0;
    while (cmd.GetEntPosY(box, 1) >= 4.0f && ++frames < 20000) {
        cmd.Sync(1, 0, 0);
        cmd.Pause(1);
    }
    Show("falling", cmd.GetEntPosX(box, 1), cmd.GetEntPosY(box, 1), cmd.GetEntPosZ(box, 1), cmd.IsEntActive(box));

    // Repeat : y = EntityY(box, 1) : Sync : Pause 1 : still = still + 1 (0 when it moved) : Until still = 30
    At("drop.tsl", 5);
    int still = 0;
    frames = 0;
    while (still < 30 && ++frames < 20000) {
        const float y = cmd.GetEntPosY(box, 1);
        cmd.Sync(1, 0, 0);
        cmd.Pause(1);
        const float moved = cmd.GetEntPosY(box, 1) - y;
        still = moved > -1e-5f && moved < 1e-5f ? still + 1 : 0;
    }
    Show("resting", cmd.GetEntPosX(box, 1), cmd.GetEntPosY(box, 1), cmd.GetEntPosZ(box, 1), cmd.IsEntActive(box));
    cmd.KillWindow(window);
}
