/*
 * Takes the application object through its life: attach the thread, InitInstance, then Run or
 * ExitInstance.
 */
#include "platform/mfc/app_entry.h"

#include "platform/mfc/win_app.h"

namespace orv::platform::mfc {

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    app->AttachToCurrentThread();
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}

}  // namespace orv::platform::mfc
