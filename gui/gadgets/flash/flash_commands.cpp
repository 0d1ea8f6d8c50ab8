// The Flash commands. A window that hosts no Flash gadget does nothing: reads return 0 and the text
// commands leave the text result unwritten. The empty-text and negative-frame tests come before the
// attach step. A player call that fails does nothing and gives the empty result.
#include <optional>
#include <string>

#include "gen/commands/gadget_flash.h"
#include "gui/gadgets/flash/quon_flash.h"
#include "gui/gadgets/hosting/gadget_commands.h"

namespace orv::cmd {

using namespace orv::gui;
namespace swf = platform::swf;

namespace {

// A creation that yields no window is reported as handle 0.
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }
// Without a target the timeline commands address "_root", the movie's main timeline.
std::string Target(const char* text) { return Empty(text) ? std::string("_root") : std::string(text); }

// Attaches and runs the call on the player; nothing without a gadget or a player.
template <class Call>
void WithPlayer(std::uintptr_t flash, Call call) {
    CQuonFlash* gadget = GetFlashGadget(flash);
    if (gadget == nullptr) return;
    // AttachPlayer may dispatch waiting messages, so other window code can run before the call
    // does. The shared pointer keeps the player alive through the call, and the gadget is not
    // touched again after this line.
    const std::shared_ptr<swf::FlashPlayer> player = gadget->AttachPlayer();
    if (player != nullptr) call(*player);
}

// Red and blue bytes exchanged, the top byte dropped.
std::int32_t SwapRedBlue(std::int32_t colour) {
    // 0x112233 becomes 0x332211. Swapping twice gives the low 24 bits back, so the setter and the
    // getter share this function.
    const auto c = static_cast<std::uint32_t>(colour);
    return static_cast<std::int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

}  // namespace

std::uintptr_t MakeFlashWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateFlashGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeFlashWindowEx(void* record) {
    // The cast is unchecked: the caller must pass a WindowCreationRecord.
    return HandleOf(CreateFlashGadget(static_cast<const WindowCreationRecord*>(record)));
}

void LoadFlashMovie(std::uintptr_t flash, const char* path) {
    // Goes to the gadget without the attach step, since loading must work before there is a
    // player; LoadMovie takes a null path as the empty text.
    if (CQuonFlash* gadget = GetFlashGadget(flash)) gadget->LoadMovie(path);
}

std::int32_t GetFlashFrameCount(std::uintptr_t flash) {
    CQuonFlash* gadget = GetFlashGadget(flash);
    long frames = 0;
    // Uses the player the gadget already has instead of WithPlayer, so no messages are dispatched
    // here, and the count is 0 as long as Player() gives none.
    if (gadget == nullptr || gadget->Player() == nullptr || gadget->Player()->get_TotalFrames(&frames) != swf::S_OK)
        return 0;
    return static_cast<std::int32_t>(frames);
}

void SetFlashBackgroundColor(std::uintptr_t flash, std::int32_t colour) {
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.put_BackgroundColor(SwapRedBlue(colour)); });
}
std::int32_t GetFlashBackgroundColor(std::uintptr_t flash) {
    // Stays 0 when there is no player or the read fails, which a caller cannot tell from black.
    std::int32_t result = 0;
    WithPlayer(flash, [&](swf::FlashPlayer& p) {
        long colour = 0;
        if (p.get_BackgroundColor(&colour) == swf::S_OK) result = SwapRedBlue(static_cast<std::int32_t>(colour));
    });
    return result;
}

void SetFlashVariable(std::uintptr_t flash, const char* name, const char* value) {
    // An empty value is ignored just as an empty name is, so this command does not set a variable
    // to the empty text.
    if (Empty(name) || Empty(value)) return;
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.SetVariable(name, value); });
}
void GetFlashVariable(char** result, std::uintptr_t flash, const char* name) {
    if (Empty(name)) return;
    WithPlayer(flash, [&](swf::FlashPlayer& p) {
        std::optional<std::string> value;
        // There are three outcomes: a failed call leaves the result as it was, a variable without
        // a value sets it to null, and a value, even an empty one, goes through GiveGadgetText.
        if (p.GetVariable(name, &value) != swf::S_OK) return;
        if (value) {
            GiveGadgetText(result, *value);
        } else if (result != nullptr) {
            *result = nullptr;
        }
    });
}

void PlayFlash(std::uintptr_t flash) {
    WithPlayer(flash, [](swf::FlashPlayer& p) { p.Play(); });
}
void StopFlash(std::uintptr_t flash) {
    WithPlayer(flash, [](swf::FlashPlayer& p) { p.Stop(); });
}
void RewindFlash(std::uintptr_t flash) {
    WithPlayer(flash, [](swf::FlashPlayer& p) { p.Rewind(); });
}
std::int32_t GetFlashIsPlaying(std::uintptr_t flash) {
    bool playing = false;
    WithPlayer(flash, [&](swf::FlashPlayer& p) {
        // Reset on failure, so that whatever the call may have stored does not count.
        if (p.IsPlaying(&playing) != swf::S_OK) playing = false;
    });
    return playing ? 1 : 0;
}
void LoopFlash(std::uintptr_t flash, std::int32_t loop) {
    // Only the low byte decides: 1 turns looping on, while 0x100 turns it off as 0 does.
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.put_Loop((loop & 0xFF) != 0); });
}
void ShowFlashMenu(std::uintptr_t flash, std::int32_t show) {
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.put_Menu((show & 0xFF) != 0); });
}

void GotoFlashFrame(std::uintptr_t flash, std::int32_t frame, const char* target) {
    // Frame 0 is accepted and passed on unchanged.
    if (frame < 0) return;
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.TGotoFrame(Target(target), frame); });
}
void GotoFlashLabel(std::uintptr_t flash, const char* label, const char* target) {
    if (Empty(label)) return;
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.TGotoLabel(Target(target), label); });
}
void CurrentFlashLabel(char** result, std::uintptr_t flash, const char* target) {
    WithPlayer(flash, [&](swf::FlashPlayer& p) {
        std::string label;
        // A failed call leaves the result unwritten, while a successful one with an empty label
        // sets it to null; GetFlashVariable differs in passing an empty text on.
        if (p.TCurrentLabel(Target(target), &label) != swf::S_OK) return;
        if (!label.empty()) {
            GiveGadgetText(result, label);
        } else if (result != nullptr) {
            *result = nullptr;
        }
    });
}
void NextFlashFrame(std::uintptr_t flash) {
    WithPlayer(flash, [](swf::FlashPlayer& p) { p.Forward(); });
}
void PreviousFlashFrame(std::uintptr_t flash) {
    WithPlayer(flash, [](swf::FlashPlayer& p) { p.Back(); });
}
void PlayFlashMovieClip(std::uintptr_t flash, const char* target) {
    // Unlike the goto commands, an empty target does not fall back to "_root" but does nothing;
    // PlayFlash and StopFlash act on the movie without a target.
    if (Empty(target)) return;
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.TPlay(target); });
}
void StopFlashMovieClip(std::uintptr_t flash, const char* target) {
    if (Empty(target)) return;
    WithPlayer(flash, [&](swf::FlashPlayer& p) { p.TStopPlay(target); });
}

}  // namespace orv::cmd
