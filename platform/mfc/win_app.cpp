/*
 * Holds the process-wide pointer to the application object: construction claims it by an atomic
 * exchange from null, then attaches the object to the constructing thread, and destruction
 * releases it.
 */
#include "platform/mfc/win_app.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/win/system/process.h"

namespace orv::platform::mfc {
namespace {

std::atomic<CWinApp*> g_app{nullptr};

}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName), m_hInstance(platform::win::GetModuleHandle(nullptr)) {
    CWinApp* expected = nullptr;
    if (!g_app.compare_exchange_strong(expected, this)) {
        std::fprintf(stderr, "Class library: a second application object was made while one exists.\n");
        std::fflush(stderr);
        std::abort();
    }
    AttachToCurrentThread();
}

CWinApp::~CWinApp() {
    // A failed exchange overwrites its expected value, so a local copy of `this` is passed.
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp() { return g_app.load(); }

platform::win::HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_hInstance : platform::win::GetModuleHandle(nullptr);
}

}  // namespace orv::platform::mfc
