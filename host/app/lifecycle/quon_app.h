#pragma once
// The application object CQuonApp and the runtime executable's entry.
#include "platform/mfc/app_entry.h"
#include "platform/mfc/win_app.h"

namespace orv::host {

// The application object: one static instance, whose initialisation brings the runtime up and
// whose run operation runs the compiled program until the end of program comes back to it.
class CQuonApp : public platform::mfc::CWinApp {
 public:
    bool InitInstance() override;
    int Run() override;
};

// The entry of the runtime executable: the class library's entry with the one application object.
int RunRuntime();

}  // namespace orv::host
