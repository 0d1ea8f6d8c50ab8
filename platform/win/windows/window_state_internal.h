#pragma once
// The window system's shared state. Internal to platform/win.
//
// One mutex guards everything here. It is never held while a window procedure, timer procedure or
// any other code outside the window system runs, so those may call back into the window system
// freely. Threads wait on their own queue's condition variable, always with that mutex.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

struct ThreadQueue;
}  // namespace orv::platform::win::internal

namespace orv::platform::win {
class ClientFrame;
}  // namespace orv::platform::win

namespace orv::platform::win::internal {

struct WindowClassRecord {
    std::string name;  // as registered; "#n" for a class registered by atom
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtraBytes = 0;
    std::vector<std::uint8_t> extraBytes;  // the class's own extra bytes (classExtraBytes of them)
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;  // null for the system's classes
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    const char* menuName = nullptr;  // an interned text or an integer resource id
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClassRecord> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;  // a child's id
    LONG_PTR userData = 0;
    std::vector<std::uint8_t> extraBytes;
    Window* parent = nullptr;         // the desktop for top-level windows; null only for the desktop
    Window* owner = nullptr;          // top-level windows only
    std::vector<Window*> children;    // Z order, top first
    RECT rect{};                      // window rectangle in the parent's client coordinates (screen for top-level)
    RECT frame{};                     // non-client thickness on each side, fixed at the last frame calculation
    bool clientResized = false;       // a frame change resized the client area; WM_SIZE not sent yet
    bool clientMoved = false;         // a frame change moved the client area; WM_MOVE not sent yet
    RECT normalRect{};                // the restored rectangle, kept while minimised or maximised
    POINT minPosition{-1, -1};        // where the window was last parked minimised
    POINT maxPosition{-1, -1};        // where the window was last placed maximised
    bool minPositionFixed = false;    // minPosition given with WPF_SETMINPOSITION: park there
    bool restoreToMaximized = false;  // minimised from maximised: restoring maximises again
    std::string text;                 // the text DefWindowProc keeps (WM_SETTEXT, WM_GETTEXT)
    HICON bigIcon = nullptr;          // the icons DefWindowProc keeps (WM_SETICON, WM_GETICON)
    HICON smallIcon = nullptr;
    HRGN windowRegion = nullptr;  // SetWindowRgn's region, owned by the window; null: the whole window
    bool redrawOff = false;       // WM_SETREDRAW(FALSE): no update region, no painting until TRUE
    bool layeredSet = false;      // SetLayeredWindowAttributes was called since WS_EX_LAYERED came
    COLORREF layeredKey = 0;      // its colour key, alpha and LWA_* flags
    BYTE layeredAlpha = 0;
    DWORD layeredFlags = 0;
    std::vector<RECT> invalid;  // the update region in client coordinates, as disjoint bands
    // The window's standard scroll bars (SB_HORZ, SB_VERT): range, page and position, whether an
    // empty range given with SIF_DISABLENOSCROLL disabled the bar, and the thumb while it is dragged.
    struct StandardBar {
        int min = 0;
        int max = 0;
        UINT page = 0;
        int position = 0;
        bool disabled = false;
        bool dragging = false;
        int grabOffset = 0;
        int trackPosition = 0;
    };
    StandardBar standardBars[2];
    bool eraseNeeded = false;          // the background of the update region is still to be erased
    bool frameNeeded = false;          // the non-client area is still to be drawn
    bool internalPaint = false;        // a paint without an update region was asked for (RDW_INTERNALPAINT)
    std::shared_ptr<Surface> surface;  // top-level windows: their pixels, once drawn into (painting.h)
    std::shared_ptr<const ClientFrame> presentedFrame;  // presented, not yet on the surface (client_frames.h)
    // Top-level windows: raised whenever their pixels may have changed (presentation.h).
    std::uint64_t pixelVersion = 0;
    // Top-level windows: raised with pixelVersion, but for frames presented: the surface's own
    // pixels may have changed (painting.h).
    std::uint64_t surfaceVersion = 0;
    DWORD threadId = 0;                  // 0 for the desktop, which belongs to no thread
    std::shared_ptr<ThreadQueue> queue;  // null for the desktop
    bool sizeMovePending = true;         // WM_SIZE and WM_MOVE not sent since creation
    bool destroying = false;
};

// A region: disjoint rectangles in bands (see internal/rect_set.h).
struct Region {
    std::vector<RECT> rects;
    HWND ownerWindow = nullptr;  // set once a window owns it (SetWindowRgn): no longer the program's
};

// A call handed to another thread (SendMessage and placement calls across threads).
struct SentItem {
    std::function<LRESULT()> work;
    std::shared_ptr<ThreadQueue> sender;  // null for work whose caller does not wait for it
    LRESULT result = 0;
    bool done = false;
};

struct Timer {
    HWND hwnd = nullptr;  // null for a thread timer
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC procedure = nullptr;
    DWORD due = 0;            // engine clock
    std::uint64_t order = 0;  // creation order, to break ties between timers due at the same time
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentItem>> sent;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;  // timers of the thread and of its windows
    std::condition_variable wake;
    bool alive = true;  // false once the thread has ended
};

inline constexpr std::size_t kPostedMessageLimit = 10000;

struct State {
    std::mutex mutex;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::uintptr_t nextHandleSerial = 1;
    Window* desktop = nullptr;
    std::vector<std::shared_ptr<WindowClassRecord>> classes;
    std::unordered_map<std::string, ATOM> stringAtoms;  // lower-case name -> atom
    ATOM nextStringAtom = 0xC000;
    std::unordered_set<std::string> texts;  // interned texts, kept for the whole run
    std::vector<ThreadQueue*> queues;       // the live queues
    std::uint64_t nextTimerOrder = 1;
    UINT_PTR nextThreadTimerId = 1;
    HWND active = nullptr;  // the active top-level window, one for the whole process (also the foreground)
    HWND focus = nullptr;   // the window with the keyboard focus, one for the whole process
    std::unordered_map<HRGN, Region> regions;
    std::uintptr_t nextRegionSerial = 1;
};

// The state, made on first use and kept for the whole run (never destroyed, so that windows may be
// touched from exit-time destructors).
State& TheState();

// The calling thread's queue, made on first use; when the thread ends, its windows are removed
// without messages, its timers go and calls still waiting for it return 0. Call without the mutex.
std::shared_ptr<ThreadQueue> CurrentThreadQueue();

// With the mutex held: the window named by the handle, or null. Never reads through the handle.
Window* FindWindowRecord(State& state, HWND hwnd);

// As FindWindowRecord, and when there is no such window sets ERROR_INVALID_WINDOW_HANDLE as the
// calling thread's last error, the way every call that takes a window handle fails.
Window* FindWindowOrFail(State& state, HWND hwnd);

// With the mutex held: makes a window record with a fresh handle, owned by the table.
Window* NewWindowRecord(State& state);

// With the mutex held: removes the window record after its destruction: its timers, its posted
// messages, its place among its siblings, its owned windows' link to it, its class's count.
// Children must already be gone.
void FreeWindowRecord(State& state, Window* window);

// With the mutex held: a text kept for the whole run.
const char* InternText(State& state, const char* text);

// Calls the window's current procedure (without the mutex). 0 when the window is gone.
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs `work` on the thread that owns the window: at once on that thread (or for the desktop),
// otherwise as a sent item while the caller waits, running items sent to it meanwhile. Returns
// `work`'s result, or 0 with ERROR_INVALID_WINDOW_HANDLE when there is no such window. Call without
// the mutex.
LRESULT RunOnOwnerThread(HWND hwnd, const std::function<LRESULT()>& work);

// With the mutex held (through `lock`): runs every item sent to the queue, releasing the mutex
// around each.
void RunSentItems(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

}  // namespace orv::platform::win::internal
