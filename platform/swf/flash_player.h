#pragma once
// The movie player control: a movie and its play state behind the automation interface programs
// drive it with. Every method and property gives a status: S_OK, or a failure (nothing changed)
// when no movie is loaded, a target names no clip, a frame or label does not exist, or an
// argument is missing. A player may live in a window (flash_window.h), whose timer on the engine
// clock advances its frames and whose right click opens its menu; without one it still answers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/swf/movie.h"
#include "platform/swf/movie_state.h"
#include "platform/win/win_types.h"

namespace orv::platform::swf {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// The player's menu commands (their IDs in the menu).
enum class MenuCommand : unsigned { Play = 1, Loop = 2, Rewind = 3, Forward = 4, Back = 5 };

class FlashPlayer {
 public:
    FlashPlayer() = default;
    FlashPlayer(const FlashPlayer&) = delete;
    FlashPlayer& operator=(const FlashPlayer&) = delete;

    // The Movie property: reads the movie file and starts it at its first frame, playing. A file that
    // cannot be read leaves no movie (E_FAIL).
    HRESULT put_Movie(const std::string& path);
    const std::string& Movie() const { return path_; }
    // The same from bytes in memory (tests and fuzzing).
    HRESULT LoadMovieBytes(const std::uint8_t* data, std::size_t size);

    HRESULT get_TotalFrames(long* frames) const;
    HRESULT get_FrameNum(long* frame) const;  // the root's current frame, 0-based
    // The background colour as 0x00BBGGRR; the movie's own until one is set.
    HRESULT get_BackgroundColor(long* color) const;
    HRESULT put_BackgroundColor(long color);
    HRESULT get_Loop(bool* loop) const;
    HRESULT put_Loop(bool loop);
    HRESULT get_Menu(bool* menu) const;
    HRESULT put_Menu(bool menu);

    HRESULT Play();
    HRESULT Stop();
    HRESULT Rewind();   // to the first frame, stopped
    HRESULT Forward();  // to the next frame, stopped
    HRESULT Back();     // to the previous frame, stopped
    HRESULT IsPlaying(bool* playing) const;

    // Variables by path ("name", "/clip:name", "_root.clip.name"). GetVariable gives no value for a
    // variable the clip lacks.
    HRESULT SetVariable(const std::string& name, const std::string& value);
    HRESULT GetVariable(const std::string& name, std::optional<std::string>* value);

    // The T-methods act on the clip a target path names.
    HRESULT TGotoFrame(const std::string& target, long frame);
    HRESULT TGotoLabel(const std::string& target, const std::string& label);
    HRESULT TCurrentFrame(const std::string& target, long* frame);
    HRESULT TCurrentLabel(const std::string& target, std::string* label);
    HRESULT TPlay(const std::string& target);
    HRESULT TStopPlay(const std::string& target);

    // One tick of the frame clock; false when no movie is loaded.
    bool Advance();
    // The frame rate in frames per second (0 without a movie).
    double FrameRate() const;
    // Draws the current frame over the whole surface.
    void Render(platform::win::Surface& surface);
    // Carries out a menu command as the menu does.
    void RunMenuCommand(MenuCommand command);

    // The window showing the player, null when there is none.
    platform::win::HWND Window() const { return window_; }
    void SetWindow(platform::win::HWND window) { window_ = window; }
    // Bumped by every change that alters what is drawn.
    std::uint64_t Revision() const { return revision_; }

 private:
    HRESULT Start(std::shared_ptr<const swf::Movie> movie);
    ClipInstance* Target(const std::string& target);
    HRESULT Changed();

    std::string path_;
    std::unique_ptr<MovieState> state_;
    std::optional<long> background_;  // set through the property
    bool loop_ = true;
    bool menu_ = true;
    platform::win::HWND window_ = nullptr;
    std::uint64_t revision_ = 0;
};

}  // namespace orv::platform::swf
