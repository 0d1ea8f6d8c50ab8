// A program that opens a DX window with tweening off, so that every main-loop step with rendering
// is one engine tick, animates a pivot through a looping track with keys at frames 0 and 10 and
// shows its position and frame after chosen ticks; then plays the track once, stops, and kills the
// pivot, which takes the track that no other entity holds with it.
#include <cstdio>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "Anim")

namespace {

void Show(const char* label, float x, float frame, int extra) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %.3f %.3f %d", label, x, frame, extra);
    orv::program::Commands().Notice(text, 1, 2, 0, kCaption.body->chars);
}

void Ticks(int n) {
    for (int i = 0; i < n; ++i) orv::program::Commands().Sync(1, 0, 0);
}

}  // namespace

ORV_PROGRAM_MAIN {
    using orv::program::At;
    auto cmd = orv::program::Commands();
    At("anim.tsl", 1);
    std::uintptr_t window = cmd.MakeWindowDX(160, 120, 32, 0, 0, 0);
    cmd.Set3DTweening(0);

    // track = MakeAnimTrack(10) : MakeKeyFrame track, 0 : MakeKeyFrame track, 10 : SetFramePosX track, 10, 20
    At("anim.tsl", 2);
    std::uintptr_t track = cmd.MakeAnimTrack(10);
    cmd.MakeKeyFrame(track, 0);
    cmd.MakeKeyFrame(track, 10);
    cmd.SetFramePosX(track, 10, 20);

    // pivot = MakePivot() : AddEntTrack pivot, track : SetEntAnimPlayMode pivot, 1 : PlayEntAnim pivot
    At("anim.tsl", 3);
    std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.AddEntTrack(pivot, track, 0);
    cmd.SetEntAnimPlayMode(pivot, 1, 0);
    cmd.PlayEntAnim(pivot, 0);
    const int ticks[] = {1, 4, 4, 1, 2};
    for (int n : ticks) {
        Ticks(n);
        Show("tick", cmd.GetEntPosX(pivot, 0), cmd.GetEntAnimFrame(pivot), cmd.IsEntAnimPlaying(pivot));
    }

    // SetEntAnimPlayMode pivot, 0 : Ticks until the track ends
    At("anim.tsl", 4);
    cmd.SetEntAnimPlayMode(pivot, 0, 0);
    Ticks(10);
    Show("once", cmd.GetEntPosX(pivot, 0), cmd.GetEntAnimFrame(pivot), cmd.IsEntAnimPlaying(pivot));

    // KillEnt pivot : the track went with it
    At("anim.tsl", 5);
    cmd.KillEnt(pivot);
    cmd.GetAnimTrackLength(track);
    cmd.KillWindow(window);
}
