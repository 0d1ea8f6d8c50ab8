// A program that opens a DX window, makes a mesh with a surface and a bone, binds the surface's
// slot 5 to the bone, reads the binding from both sides, kills the bone, sets a listener's gains
// and closes the window, which ends it; one line per reading.
#include "programs/toolkit/program.h"
#include "tests/programs/scene/show_reading.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "Bones")

namespace {

void Show(const char* label, float x, float y, float z, int extra = 0) {
    orv::test_programs::ShowReading(kCaption.body->chars, label, x, y, z, extra, 3);
}

}  // namespace

ORV_PROGRAM_MAIN {
    using orv::program::At;
    auto cmd = orv::program::Commands();
    At("bones.tsl", 1);
    std::uintptr_t window = cmd.MakeWindowDX(64, 48, 32, 0, 0, 0);
    std::uintptr_t mesh = cmd.MakeMesh(0);
    std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    std::uintptr_t bone = cmd.MakeBone(0);
    Show("new", 0, 0, 0, cmd.GetBoneSurfaceCount(bone) * 10 + cmd.GetSurfaceBoneCount(surface));

    At("bones.tsl", 2);
    cmd.PositionEnt(bone, 2.0f, 0.0f, 0.0f, 1);
    cmd.SetSurfaceBone(surface, bone, 5, nullptr);
    float offset[16] = {};
    cmd.GetSurfaceBoneOffsetMatrix(surface, offset, 5);
    Show("bound", offset[12], offset[13], offset[14],
         cmd.GetBoneSurfaceCount(bone) * 1000 + (cmd.GetBoneSurface(bone, 0) == surface ? 100 : 0) +
             (cmd.GetSurfaceBone(surface, 5) == bone ? 10 : 0) + cmd.GetSurfaceBoneCount(surface));

    At("bones.tsl", 3);
    cmd.KillEnt(bone);
    Show("killed", 0, 0, 0, (cmd.GetSurfaceBone(surface, 5) == 0 ? 10 : 0) + cmd.GetSurfaceBoneCount(surface));

    At("bones.tsl", 4);
    std::uintptr_t listener = cmd.MakeListener(0);
    cmd.SetListenerVolume(listener, -2.0f, 0);
    cmd.SetListenerVolume(listener, 0.5f, 2);
    Show("listener", cmd.GetListenerVolume(listener, 0), cmd.GetListenerVolume(listener, 2),
         cmd.GetListenerVolume(listener, 3), cmd.GetEntKind(listener));

    At("bones.tsl", 5);
    cmd.KillWindow(window);  // the last window: the program ends here
}
