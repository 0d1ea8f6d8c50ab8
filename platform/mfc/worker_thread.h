#pragma once
// Worker threads of the class library: a thread with a thread object of its own (AfxGetThread on
// it gives the object) that runs one function.
#include "platform/mfc/win_thread.h"

namespace orv::platform::mfc {

using AFX_THREADPROC = unsigned (*)(void* param);

// Starts a worker thread at normal priority with the default stack that runs proc(param). The
// thread's object exists, attached to the thread, before this returns, and is deleted by the
// thread when proc returns; the caller must not use the object after that. Null when no thread
// can be started.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param);

}  // namespace orv::platform::mfc
