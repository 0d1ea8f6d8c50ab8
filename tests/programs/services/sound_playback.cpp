// A program that plays a sound from its folder to its end through the main-loop step alone (it
// never mixes itself), saves a copy of it as WAV, and ends with a looping sound still playing, for
// the shutdown to stop.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("sound.tsl", 1);
    std::uintptr_t tone = cmd.LoadSound("tone.wav");
    std::uintptr_t loop = cmd.LoadSound("tone.wav");
    if (tone == 0 || loop == 0) {
        cmd.Notice("the sound did not load", 1, 0, 0, "Sound");
        return;
    }
    orv::program::At("sound.tsl", 2);
    cmd.StartSound(tone);
    int steps = 0;
    while (cmd.IsSoundPlaying(tone) != 0 && steps < 5000) {
        cmd.Sync(0, 1, 0);
        ++steps;
    }
    orv::program::At("sound.tsl", 3);
    const int saved = cmd.SaveSoundWav(tone, "copy.wav");
    cmd.SetSoundPlayMode(loop, 1);
    cmd.StartSound(loop);
    cmd.HandleSound();
    std::string text = std::string(cmd.IsSoundPlaying(tone) == 0 ? "played to the end" : "still playing") + ", " +
                       std::to_string(cmd.GetSoundLength(tone)) + " ms, saved " + std::to_string(saved);
    cmd.Notice(text.c_str(), 1, 0, 0, "Sound");
}
