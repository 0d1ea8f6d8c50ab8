/*
 * Carries out the control interface on one MovieState and turns each outcome into a status code. A
 * load replaces that state, or removes it on failure, and calls that need a movie test for it
 * first. Calls that name a clip resolve it through Target and act on the clip it returns. Changes
 * to the picture end in Changed, which bumps the revision and asks the window, if there is one, to
 * repaint; Render later draws whatever the state then holds.
 */
#include "platform/swf/flash_player.h"

#include <algorithm>

#include "platform/swf/movie_reader.h"
#include "platform/win/painting/invalidation.h"

namespace orv::platform::swf {

// Replaces the whole play state, so clip pointers taken from the old one must not be used
// afterwards. The loop setting belongs to the player and outlives movies, which is why each new
// state is given it again.
HRESULT FlashPlayer::Start(std::shared_ptr<const swf::Movie> movie) {
    state_ = std::make_unique<MovieState>(std::move(movie));
    state_->SetLoop(loop_);
    return Changed();
}

// Returns S_OK so that a successful method can end with it. The revision moves even without a
// window, so a caller that draws by itself can still see the change.
HRESULT FlashPlayer::Changed() {
    ++revision_;
    if (window_ != nullptr) platform::win::InvalidateRect(window_, nullptr, 0);
    return S_OK;
}

HRESULT FlashPlayer::put_Movie(const std::string& path) {
    path_ = path;
    auto movie = std::make_shared<swf::Movie>();
    // On failure the previous movie is dropped too, and the change is announced so that the window
    // repaints with the bare background. The path is kept even then.
    if (!ReadMovieFile(path, *movie, nullptr)) {
        state_.reset();
        Changed();
        return E_FAIL;
    }
    return Start(std::move(movie));
}

HRESULT FlashPlayer::LoadMovieBytes(const std::uint8_t* data, std::size_t size) {
    auto movie = std::make_shared<swf::Movie>();
    if (!ReadMovie(data, size, *movie, nullptr)) {
        state_.reset();
        Changed();
        return E_FAIL;
    }
    return Start(std::move(movie));
}

// Paths are resolved from the root clip. Null stands both for no movie and for no such clip, so
// the T-methods answer E_INVALIDARG in both cases.
ClipInstance* FlashPlayer::Target(const std::string& target) {
    if (!state_) return nullptr;
    return state_->FindClip(target, state_->Root());
}

HRESULT FlashPlayer::get_TotalFrames(long* frames) const {
    if (frames == nullptr) return E_POINTER;
    if (!state_) return E_FAIL;
    *frames = state_->GetMovie().frameCount;
    return S_OK;
}

HRESULT FlashPlayer::get_FrameNum(long* frame) const {
    if (frame == nullptr) return E_POINTER;
    if (!state_) return E_FAIL;
    *frame = state_->Root().frame;
    return S_OK;
}

HRESULT FlashPlayer::get_BackgroundColor(long* color) const {
    if (color == nullptr) return E_POINTER;
    // A colour set through the property is answered even when no movie is loaded.
    if (background_) {
        *color = *background_;
        return S_OK;
    }
    if (!state_) return E_FAIL;
    const Rgba& c = state_->GetMovie().background;
    *color = static_cast<long>(c.r) | (static_cast<long>(c.g) << 8) | (static_cast<long>(c.b) << 16);
    return S_OK;
}

HRESULT FlashPlayer::put_BackgroundColor(long color) {
    // Only the low 24 bits are kept, the three bytes that Render takes apart.
    background_ = color & 0xFFFFFF;
    return Changed();
}

HRESULT FlashPlayer::get_Loop(bool* loop) const {
    if (loop == nullptr) return E_POINTER;
    *loop = loop_;
    return S_OK;
}

HRESULT FlashPlayer::put_Loop(bool loop) {
    loop_ = loop;
    if (state_) state_->SetLoop(loop);
    return S_OK;
}

HRESULT FlashPlayer::get_Menu(bool* menu) const {
    if (menu == nullptr) return E_POINTER;
    *menu = menu_;
    return S_OK;
}

HRESULT FlashPlayer::put_Menu(bool menu) {
    menu_ = menu;
    return S_OK;
}

HRESULT FlashPlayer::Play() {
    if (!state_) return E_FAIL;
    // Only the flag changes here, not the picture, so no repaint is asked for.
    state_->Root().playing = true;
    return S_OK;
}

HRESULT FlashPlayer::Stop() {
    if (!state_) return E_FAIL;
    state_->Root().playing = false;
    return S_OK;
}

HRESULT FlashPlayer::Rewind() {
    if (!state_) return E_FAIL;
    state_->GotoFrame(state_->Root(), 0);
    // Cleared after the move, so the root ends up stopped whatever the move did to the flag.
    state_->Root().playing = false;
    return Changed();
}

HRESULT FlashPlayer::Forward() {
    if (!state_) return E_FAIL;
    ClipInstance& root = state_->Root();
    state_->GotoFrame(root, root.frame + 1);  // stays on the last frame
    root.playing = false;
    return Changed();
}

HRESULT FlashPlayer::Back() {
    if (!state_) return E_FAIL;
    ClipInstance& root = state_->Root();
    state_->GotoFrame(root, root.frame - 1);  // stays on the first frame
    root.playing = false;
    return Changed();
}

HRESULT FlashPlayer::IsPlaying(bool* playing) const {
    if (playing == nullptr) return E_POINTER;
    if (!state_) return E_FAIL;
    *playing = state_->Root().playing;
    return S_OK;
}

HRESULT FlashPlayer::SetVariable(const std::string& name, const std::string& value) {
    if (!state_) return E_FAIL;
    // The value is stored as a string even when it looks like a number; a name the state does not
    // accept gives E_INVALIDARG.
    if (!state_->SetVariable(name, Value::Str(value), state_->Root())) return E_INVALIDARG;
    return Changed();
}

HRESULT FlashPlayer::GetVariable(const std::string& name, std::optional<std::string>* value) {
    if (value == nullptr) return E_POINTER;
    if (!state_) return E_FAIL;
    std::optional<Value> found;
    if (!state_->GetVariable(name, &found, state_->Root())) return E_INVALIDARG;
    // A variable that does not exist is still a success: the caller gets S_OK and an empty
    // optional.
    if (found) {
        *value = found->ToText();
    } else {
        value->reset();
    }
    return S_OK;
}

HRESULT FlashPlayer::TGotoFrame(const std::string& target, long frame) {
    ClipInstance* clip = Target(target);
    if (clip == nullptr) return E_INVALIDARG;
    // The range is tested before the cast to int, and GotoFrame runs only for a frame that passes
    // it. Frames count from 0, so 0 is the first.
    if (frame < 0 || frame > 0xFFFF || !state_->GotoFrame(*clip, static_cast<int>(frame))) return E_INVALIDARG;
    return Changed();
}

HRESULT FlashPlayer::TGotoLabel(const std::string& target, const std::string& label) {
    ClipInstance* clip = Target(target);
    if (clip == nullptr || !state_->GotoLabel(*clip, label)) return E_INVALIDARG;
    return Changed();
}

HRESULT FlashPlayer::TCurrentFrame(const std::string& target, long* frame) {
    if (frame == nullptr) return E_POINTER;
    ClipInstance* clip = Target(target);
    if (clip == nullptr) return E_INVALIDARG;
    *frame = clip->frame;
    return S_OK;
}

HRESULT FlashPlayer::TCurrentLabel(const std::string& target, std::string* label) {
    if (label == nullptr) return E_POINTER;
    ClipInstance* clip = Target(target);
    if (clip == nullptr) return E_INVALIDARG;
    *label = state_->CurrentLabel(*clip);
    return S_OK;
}

HRESULT FlashPlayer::TPlay(const std::string& target) {
    ClipInstance* clip = Target(target);
    if (clip == nullptr) return E_INVALIDARG;
    clip->playing = true;
    return S_OK;
}

HRESULT FlashPlayer::TStopPlay(const std::string& target) {
    ClipInstance* clip = Target(target);
    if (clip == nullptr) return E_INVALIDARG;
    clip->playing = false;
    return S_OK;
}

// Counts each tick as a change without comparing frames, so the window is repainted even when the
// root is stopped.
bool FlashPlayer::Advance() {
    if (!state_) return false;
    state_->Advance();
    Changed();
    return true;
}

double FlashPlayer::FrameRate() const { return state_ ? state_->GetMovie().frameRate : 0; }

void FlashPlayer::Render(platform::win::Surface& surface) {
    Rgba background{255, 255, 255, 255};
    // A set colour wins over the movie's own, and white is left when there is neither. The low
    // byte goes to r: 0x00FF8000 gives r 0, g 0x80 and b 0xFF.
    if (background_) {
        background =
            Rgba{static_cast<std::uint8_t>(*background_ & 0xFF), static_cast<std::uint8_t>((*background_ >> 8) & 0xFF),
                 static_cast<std::uint8_t>((*background_ >> 16) & 0xFF), 255};
    } else if (state_) {
        background = state_->GetMovie().background;
    }
    if (!state_) {
        // The surface's pixels hold r in the high byte and b in the low one, the reverse of the
        // property: the property value 0x563412 becomes the pixel 0x123456.
        const std::uint32_t fill = (static_cast<std::uint32_t>(background.r) << 16) |
                                   (static_cast<std::uint32_t>(background.g) << 8) | background.b;
        std::fill(surface.pixels.begin(), surface.pixels.end(), fill);
        return;
    }
    state_->Render(surface, background);
}

void FlashPlayer::RunMenuCommand(MenuCommand command) {
    switch (command) {
        case MenuCommand::Play: {
            bool playing = false;
            // One menu item serves as a toggle. Without a movie IsPlaying fails and the command
            // does nothing.
            if (IsPlaying(&playing) == S_OK) playing ? Stop() : Play();
            break;
        }
        case MenuCommand::Loop:
            put_Loop(!loop_);
            break;
        case MenuCommand::Rewind:
            Rewind();
            break;
        case MenuCommand::Forward:
            Forward();
            break;
        case MenuCommand::Back:
            Back();
            break;
    }
}

}  // namespace orv::platform::swf
