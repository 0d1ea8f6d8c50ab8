#pragma once
// The host's global record (the application, the main thread and window, the end-of-program flags),
// its accessors, and the callback guard that keeps user callbacks from nesting.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/mfc/thread_handle.h"
#include "platform/mfc/wnd.h"

namespace orv::host {

class CQuonApp;

// The host's global record.
struct HostState {
    CQuonApp* application = nullptr;
    std::thread::id mainThread;                    // the thread that ran the application's initialisation
    platform::mfc::ThreadHandle mainThreadHandle;  // a handle of the main thread for suspending it
    platform::mfc::CWnd* mainWindow = nullptr;     // the hidden main window
    std::uint32_t callbackSlot = 0;                // non-zero while the callback guard exists
    std::uint32_t timerId = 0;                     // timer 1 of the main window, 0 when not set
    void* dataFileModule = nullptr;
    std::string appFolderPath;
    void (*programEntry)() = nullptr;
    bool inProgramCode = false;
    bool pauseOnSizeMove = true;
    bool shutdownOnNoWindows = true;
    bool shutdown = false;
    bool endRequested = false;
    // Set when the console window was closed, or when a program thread ended the program; the main
    // thread's next main-loop step then ends the program.
    std::atomic<bool> consoleClosed{false};
    bool endPointSaved = false;  // the run operation is ready to receive the end of program
    bool jumped = false;
    bool fatalBeforeRun = false;  // a fatal error was shown while starting up
};

HostState& Host();

void* GetMainWindow();
platform::mfc::ThreadHandle GetMainThreadHandle();
std::string CopyInstanceFolderPath();
void SetProgramEntryAlt(void (*entry)());
bool IsMainThread();

// The callback guard: every call back into the program goes through it, so that user callbacks
// never nest on one thread. A callback that would nest is skipped, not queued.
void CreateCallbackSlot();
void FreeCallbackSlot();
bool TryEnterCallback();
void LeaveCallback();
bool IsOutsideCallback();

}  // namespace orv::host
