#pragma once
// The class library's application object. Exactly one exists at a time; its constructor makes it
// the application (AfxGetApp) and the constructing thread's thread object.
#include "platform/mfc/win_thread.h"
#include "platform/win/win_types.h"

namespace orv::platform::mfc {

class CWinApp : public CWinThread {
 public:
    // A second application object while one exists ends the process with a message.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    const char* m_pszAppName;              // as given (may be null)
    platform::win::HINSTANCE m_hInstance;  // the program's instance
};

// The application object, or null.
CWinApp* AfxGetApp();

// The application's instance handle (the program's instance when there is no application object).
platform::win::HINSTANCE AfxGetInstanceHandle();

}  // namespace orv::platform::mfc
