#include "runtime/engine_assembly.h"

#include "gen/command_tables.h"
#include "gui/fonts/font_list.h"
#include "gui/windows/core/gui_subsystem.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "host/app/engine_hooks.h"
#include "host/binding/command_binder.h"
#include "render/facade/dx_windows.h"
#include "render/facade/facade_api.h"
#include "render/facade/frame_state.h"
#include "render/facade/frame_step.h"
#include "services/banks/bank.h"
#include "services/clock/cpu_usage.h"
#include "services/clock/high_performance.h"
#include "services/clock/timer_object.h"
#include "services/console/console_input.h"
#include "services/console/console_state.h"
#include "services/datafiles/data_files.h"
#include "services/files/directory.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "services/input/input_state.h"
#include "services/joystick/joystick_tables.h"
#include "services/network/stream_io.h"
#include "services/sound/sound_output.h"
#include "services/xml/xml_document.h"

namespace orv::runtime {

using namespace orv::host;
using namespace orv::services;

namespace {

// The main-loop step's own timer; CPU-usage pacing works only once it exists.
services::TimerObject* g_pacingTimer = nullptr;

// The steps of the subsystems this build has. Steps of subsystems it lacks, and the host's own
// steps, keep the fallbacks of EngineSubsystems.
class BuiltSubsystems : public EngineSubsystems {
 public:
    platform::mfc::CWnd* CreateMainWindow() override { return gui::CreateMainWindow(); }
    void TurnMainWindowFrameOn() override { gui::TurnMainWindowFrameOn(); }
    void InitGuiCore() override { gui::InitGuiSubsystem(); }
    void CreateDefaultFonts() override { gui::CreateDefaultFonts(); }
    void FreeAllFonts() override { gui::FreeAllFonts(); }
    void KillCloseRequestedWindow() override { gui::KillPendingCloseWindow(); }
    void UnlinkMainWindow() override { gui::UnlinkMainWindow(); }
    void ShutdownGuiCore() override { gui::ShutdownGuiSubsystem(); }
    std::uintptr_t AdoptedWindowHandle(std::uintptr_t window) override {
        const gui::CQuonWnd* found = gui::WindowFromHandle(window);
        return found != nullptr ? reinterpret_cast<std::uintptr_t>(found->adoptedHandle) : 0;
    }

    platform::win::HWND WindowSystemHandle(std::uintptr_t window) override {
        const gui::CQuonWnd* found = gui::WindowFromHandle(window);
        return found != nullptr ? found->GetSafeHwnd() : nullptr;
    }
    std::uintptr_t WindowObjectUnderMouse() override {
        const gui::CQuonWnd* found = gui::FindWindowUnderMouse();
        return found != nullptr ? found->Handle() : 0;
    }

    // The render devices: DX windows, the frame step and the facade's end.
    std::uintptr_t FullScreenDxWindow() override {
        const render::facade::DXWindowRecord* applied = render::facade::Facade().applied.window;
        return applied != nullptr && applied->window != nullptr ? applied->window->Handle() : 0;
    }
    bool DxWindowsExist() override { return !render::facade::DxWindows().empty(); }
    void PrintToDxWindows(const char* text) override { render::facade::PrintToDXWindows(text); }
    void UpdateAllDxWindows() override { render::facade::UpdateAllDXWindows(); }
    bool TweeningOn() override { return (render::facade::Frame().flags & render::facade::kFrameTweening) != 0; }
    bool FixedRateTickFlag() override { return render::facade::Frame().tickDue; }
    bool RunRenderFrameStep() override {
        bool tickDue = false;
        render::facade::RenderFrameStep(&tickDue);
        return tickDue;
    }
    float TargetFrameRate() override { return static_cast<float>(render::facade::Frame().targetFps); }
    void ResetRenderFrameSettings() override {
        render::facade::ResetFrameSettings();
        render::facade::Facade().requested = {};
        render::facade::Facade().applied = {};
        render::facade::Facade().spareCell = 0;
    }
    void FreeDxWindowTextLines() override { render::facade::ClearDXWindowTexts(); }
    void DestroyAllDxWindows() override { render::facade::DestroyAllDXWindows(); }
    void ReleaseDirect3D() override { render::facade::ReleaseDirect3D(); }
    void DestroyHostedControl(void*, std::int32_t kind, void* control) override {
        if (kind == static_cast<std::int32_t>(gui::GadgetKind::DxWindow))
            render::facade::DestroyDXWindow(static_cast<render::facade::DXWindowRecord*>(control));
    }
    void ResizeDxWindow(void* dxWindow) override {
        render::facade::ResizeDXWindow(*static_cast<render::facade::DXWindowRecord*>(dxWindow));
    }
    void SetDxWindowInactive(void* dxWindow, bool inactive) override {
        auto* record = static_cast<render::facade::DXWindowRecord*>(dxWindow);
        if (inactive) record->flags |= render::facade::kDxInactive;
        else record->flags &= ~render::facade::kDxInactive;
    }

    void InitConsoleState() override {
        services::console::ResetConsoleState();
        services::console::ResetConsoleInput();
    }

    void InitJoysticks() override { services::joystick::InitJoysticks(); }
    void PollJoysticks() override { services::joystick::PollJoysticks(); }
    void ShutdownJoysticks() override { services::joystick::ReleaseJoysticks(); }

    void InitInputState() override { services::input::InitInputState(); }
    void ApplyMouseLimits() override { services::input::ApplyMouseLimits(); }
    void ClearInputDownStates() override { services::input::ClearDownStates(0); }

    void InitDataFileBindings() override { ::orv::services::InitDataFileBindings(); }
    void InitFileFunctionTable() override { ::orv::services::InitFileFunctionTable(); }
    void* LoadDataFileLibrary(const std::string& appFolderPath) override {
        return ::orv::services::LoadDataFileLibrary(appFolderPath);
    }
    void BindDataFileFunctions(void* module) override { ::orv::services::BindDataFileFunctions(module); }

    void UpdateAllStreamObjects() override { ::orv::services::UpdateAllStreamObjects(); }

    void InitSoundOutput() override { services::sound::InitSoundOutput(); }
    void MixSoundOutput(bool limit) override { services::sound::MixSoundOutput(limit); }
    void ShutdownSoundOutput() override { services::sound::ShutdownSoundOutput(); }

    CpuTracking GetCpuTracking() override {
        return {IsCpuTrackingOn(), static_cast<float>(CpuTrackHighMark()), static_cast<float>(CpuTrackLowMark())};
    }
    bool TakeCpuSample(float& usage) override {
        if (!services::RefreshCpuUsage()) return false;
        usage = static_cast<float>(services::CpuUsage());
        return true;
    }
    bool HighPerformanceMode() override { return services::IsHighPerformanceMode(); }
    bool EnsurePacingTimer() override {
        if (!g_pacingTimer) g_pacingTimer = services::CreateTimerObject();
        return g_pacingTimer != nullptr;
    }

    void EndHighPerformanceMode() override { services::ApplyHighPerformanceMode(false, true, false); }
    void ShutdownCpuUsage() override { ::orv::services::ShutdownCpuUsage(); }
    void ShutdownXmlDocuments() override { services::CloseAllXmlDocuments(); }
    void ShutdownTimers() override {
        g_pacingTimer = nullptr;
        services::KillAllTimers();
    }
    void ShutdownNetwork() override { ::orv::services::ShutdownNetwork(); }
    void ShutdownFiles() override { services::CloseAllFiles(); }
    void ShutdownDirectories() override { services::CloseAllDirectories(); }
    void ShutdownDataFiles() override { ::orv::services::ShutdownDataFiles(); }
    void ShutdownBanks() override { ::orv::services::ShutdownBanks(); }
    void UnloadDataFileLibrary(void* module) override { ::orv::services::UnloadDataFileLibrary(module); }
};

}  // namespace

void AssembleEngine() {
    static BuiltSubsystems subsystems;
    SetRuntimeCommandTables(gen::CommandTables());
    host::SetEngineSubsystems(&subsystems);
}

}  // namespace orv::runtime
