#pragma once
// The class library's thread object: a thread with a message loop and, optionally, a main window.
#include "platform/mfc/thread_handle.h"
#include "platform/mfc/wnd.h"
#include "platform/win/win_types.h"

namespace orv::platform::mfc {

class CWinThread {
 public:
    CWinThread() = default;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    virtual ~CWinThread();

    // Prepares the thread; false ends it without running the loop. The base has nothing to prepare.
    virtual bool InitInstance() { return true; }
    // The thread's message loop: pumps messages until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    // Cleans up after the loop and returns the exit code: the WM_QUIT's code when PumpMessage
    // retrieved one, else 0.
    virtual int ExitInstance();
    // Retrieves one message (waiting for it) and dispatches it. False when it was WM_QUIT (its code
    // is kept for ExitInstance) or when retrieval failed.
    virtual bool PumpMessage();

    // Makes this object the calling thread's thread object (AfxGetThread) and records the thread's
    // identity.
    void AttachToCurrentThread();

    CWnd* m_pMainWnd = nullptr;
    platform::win::DWORD m_nThreadID = 0;  // 0 until attached
    ThreadHandle m_hThread;                // the thread's own handle; invalid until attached

 protected:
    int quitCode_ = 0;
};

// The calling thread's thread object, or null.
CWinThread* AfxGetThread();

}  // namespace orv::platform::mfc
