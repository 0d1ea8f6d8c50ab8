/*
 * Runs a thread's message loop and keeps the registry that maps thread ids to thread objects.
 * AttachToCurrentThread enters an object, the destructor removes it, and AfxGetThread looks up the
 * caller's id; one mutex guards all three. Run calls PumpMessage until it returns false, and the
 * quit code stored there comes back through ExitInstance.
 */
#include "platform/mfc/win_thread.h"

#include <mutex>
#include <unordered_map>

#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/process.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::mfc {
namespace {

// Thread objects by thread id. A map rather than a thread-local pointer, so that an object
// destroyed on another thread than its own still leaves no stale entry.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<platform::win::DWORD, CWinThread*>& Registry() {
    static auto* registry =
        new std::unordered_map<platform::win::DWORD, CWinThread*>;  // kept for exit-time destructors
    return *registry;
}

}  // namespace

CWinThread::~CWinThread() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto found = Registry().find(m_nThreadID);
    // The entry may belong to another object that attached on the same thread later, so it is
    // erased only if it still points here.
    if (found != Registry().end() && found->second == this) Registry().erase(found);
}

void CWinThread::AttachToCurrentThread() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto previous = Registry().find(m_nThreadID);
    // An object attached before gives up its old entry first, while m_nThreadID still holds the
    // old id.
    if (previous != Registry().end() && previous->second == this) Registry().erase(previous);
    m_nThreadID = platform::win::GetCurrentThreadId();
    m_hThread = ThreadHandle::OfCurrentThread();
    Registry()[m_nThreadID] = this;
}

int CWinThread::Run() {
    while (PumpMessage()) {
    }
    return ExitInstance();
}

int CWinThread::ExitInstance() { return quitCode_; }

bool CWinThread::PumpMessage() {
    platform::win::MSG msg{};
    platform::win::BOOL got = platform::win::GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
        quitCode_ = static_cast<int>(static_cast<platform::win::LONG_PTR>(msg.wParam));
        return false;
    }
    if (got < 0) return false;
    // A modeless dialog's Return and Escape (the find and replace box).
    if (msg.message == platform::win::WM_KEYDOWN && msg.hwnd != nullptr) {
        // The message may be addressed to a control inside the dialog, so the test is made on its
        // top-level window; a message IsDialogMessage has handled must not be dispatched again.
        platform::win::HWND root = platform::win::GetAncestor(msg.hwnd, platform::win::GA_ROOT);
        if (root != nullptr && platform::win::IsDialogMessage(root, &msg)) return true;
    }
    platform::win::TranslateMessage(&msg);
    platform::win::DispatchMessage(&msg);
    return true;
}

CWinThread* AfxGetThread() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto found = Registry().find(platform::win::GetCurrentThreadId());
    return found == Registry().end() ? nullptr : found->second;
}

}  // namespace orv::platform::mfc
