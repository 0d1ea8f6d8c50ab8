/*
 * Takes the runtime down in one fixed sequence: the program's shutdown callback, the timer and
 * threads, the subsystems, the instance folders and last the main window. ExitApplication and a
 * failed StartApplication both enter through ShutdownApplication, which does its work only the
 * first time.
 */
#include "host/app/lifecycle/shutdown.h"

#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/loop/physics_glue.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/host_state.h"
#include "host/app/state/instance_folder.h"
#include "platform/mfc/win_app.h"
#include "platform/win/messages/timer.h"

namespace orv::host {
namespace {

bool g_shutDown = false;

}  // namespace

void ShutdownApplication() {
    if (g_shutDown) return;
    // Set before anything else runs, so that a shutdown requested again from the callback or a
    // teardown step returns at once.
    g_shutDown = true;
    HostState& host = Host();
    EngineSubsystems& engine = Engine();
    // The program's own last words come first, while everything still exists.
    if (auto callback = reinterpret_cast<void (*)()>(ReadDeveloperCell(kShutdownCallbackCell))) callback();
    platform::mfc::CWnd* window = host.mainWindow;
    // InitInstance sets the timer only after the window was made, so a nonzero ID also means that
    // there is a window to take it from.
    if (host.timerId) {
        platform::win::KillTimer(window->GetSafeHwnd(), host.timerId);
        host.timerId = 0;
    }
    FreeCallbackSlot();  // no user callback runs during the teardown
    engine.StopProgramThreads();
    engine.EndHighPerformanceMode();
    engine.ReleaseThreadServices();
    engine.UnlinkMainWindow();
    ShutdownSubsystems();
    // Unloaded after ShutdownDataFiles has run and before the instance folders go: Windows refuses
    // to delete the file of a module that is still loaded.
    if (host.dataFileModule) {
        engine.UnloadDataFileLibrary(host.dataFileModule);
        host.dataFileModule = nullptr;
    }
    RemoveInstanceFolders();
    host.appFolderPath.clear();  // nothing more is loaded into the removed folder
    // The main window's object goes with its window.
    if (window) window->DestroyWindow();
    host.mainWindow = nullptr;
}

void ShutdownSubsystems() {
    EngineSubsystems& engine = Engine();
    engine.ShutdownCompiledObjects();
    engine.ShutdownCpuUsage();
    engine.FreeDxWindowTextLines();
    Shutdown3DSubsystems();
    engine.ShutdownGuiCore();
    engine.ShutdownAviFiles();
    engine.ShutdownXmlDocuments();
    engine.ShutdownTrayIcons();
    engine.ShutdownJoysticks();
    engine.ShutdownTimers();
    engine.ShutdownSoundOutput();
    engine.ShutdownNetwork();
    engine.ShutdownFiles();
    engine.ShutdownDirectories();
    engine.ShutdownDataFiles();
    engine.ShutdownBanks();
    engine.ShutdownPluginsAndCommandLock();
}

void Shutdown3DSubsystems() {
    EngineSubsystems& engine = Engine();
    engine.FreeSurfaceGrids();
    engine.DeleteAllWorlds();
    engine.WaitForPhysicsThreadStop();
    // The queue is worked off on this thread, so the wait for the physics thread has to come
    // first, and ShutdownPhysics only after it.
    RunQueuedPhysicsCommands();
    engine.ShutdownPhysics();
    engine.DeleteWorldListLock();
    engine.Reset3DSoundChannels();
    engine.DeleteNativeModelReadersAndWriters();
    engine.CloseTweenStepPool();
    engine.DeleteAllAnimTracks();
    engine.DeleteAllSurfaces();
    engine.FreeListNodePools();
    engine.DeleteAllBrushes();
    engine.DeleteAllShaderHandles();
    engine.Free3DFontTextures();
    engine.DeleteAllTextureHandles();
    engine.DeleteAllViewports();
    engine.DeleteZGroupsAndWorldGroups();
}

int ExitApplication() {
    ShutdownApplication();
    // The qualified name calls the CWinApp version directly, bypassing an override in a derived
    // class.
    if (platform::mfc::CWinApp* app = platform::mfc::AfxGetApp()) app->CWinApp::ExitInstance();
    return 0;
}

}  // namespace orv::host
