#include "runtime/engine_assembly.h"

#include "gen/command_tables.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/fonts3d/font3d.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/pooled_nodes.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/texture_records.h"
#include "gui/fonts/font_list.h"
#include "gui/gadgets/edit/edit_popup.h"
#include "gui/images/win_image.h"
#include "gui/menus/menu_item.h"
#include "gui/skin/caption_buttons.h"
#include "gui/windows/core/gui_subsystem.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "models/zmf/zmf_reader.h"
#include "models/zmf/zmf_writer.h"
#include "physics/engine/physics_engine.h"
#include "pipeline/effects/binding/effect_binding.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "platform/system/heap_options.h"
#include "render/core/occlusion.h"
#include "render/core/render_core.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/frame/frame_step.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/port_wiring.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/graph/scene_graph.h"
#include "scene/playback/anim_playback.h"
#include "scene/scene_state.h"
#include "scene/sound3d/sound_hearing.h"
#include "scene/tracks/anim_track.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"
#include "scene/view/viewport_record.h"
#include "scene/worlds/world_record.h"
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
#include "services/sound/mixer/sound_output.h"
#include "services/tray/tray_icon.h"
#include "services/xml/xml_document.h"

namespace orv::runtime {

using namespace orv::host;
using namespace orv::services;

namespace {

// The main-loop step's own timer; CPU-usage pacing works only once it exists.
services::TimerObject* g_pacingTimer = nullptr;

// The host's ordered list: the life-cycle steps of the layers this build has. Steps of layers it
// lacks, and the host's own steps, keep the fallbacks of EngineSubsystems. Every other upward call
// goes through the ports of the layer that makes it, filled by the Fill...Ports functions
// (port_wiring.h).
class BuiltSubsystems : public physics::PhysicsEngineSubsystems {
 public:
    platform::mfc::CWnd* CreateMainWindow() override { return gui::CreateMainWindow(); }
    void TurnMainWindowFrameOn() override { gui::TurnMainWindowFrameOn(); }
    void InitGuiCore() override { gui::InitGuiSubsystem(); }
    void CreateDefaultFonts() override { gui::CreateDefaultFonts(); }
    void FreeAllFonts() override { gui::FreeAllFonts(); }
    void KillCloseRequestedWindow() override { gui::KillPendingCloseWindow(); }
    void TrackCaptionButtons() override { gui::TrackCaptionButtonsIfMoved(); }
    void UnlinkMainWindow() override { gui::UnlinkMainWindow(); }
    void ShutdownGuiCore() override { gui::ShutdownGuiSubsystem(); }
    void FreeAllWindowImages() override { gui::FreeAllWinImages(); }
    void FreeAllMenus() override { gui::FreeAllMenus(); }
    void CreateEditPopupMenu() override { gui::CreateEditPopupMenu(); }
    void DestroyEditPopupMenu() override { gui::DestroyEditPopupMenu(); }

    // Tray icons: the main window's hook and shutdown.
    void InitTrayHook() override {
        services::tray::InitTrayIcons();
        auto* main = dynamic_cast<gui::CQuonWnd*>(Host().mainWindow);
        if (main != nullptr) main->messageHook = &services::tray::OnTrayMessage;
    }
    void ShutdownTrayIcons() override { services::tray::KillAllTrayIcons(); }

    // The render devices: DX windows, the frame step and the facade's end.
    void UpdateAllDxWindows() override { render::facade::UpdateAllDXWindows(); }
    bool TweeningOn() override { return (render::facade::Frame().flags & render::facade::kFrameTweening) != 0; }
    bool FixedRateTickFlag() override { return render::facade::Frame().tickDue; }
    bool RunRenderFrameStep() override {
        bool tickDue = false;
        render::facade::RenderFrameStep(&tickDue);
        return tickDue;
    }
    float TargetFrameRate() override { return static_cast<float>(render::facade::Frame().targetFps); }
    // After the frame: no camera is current, so effect semantics of a later draw outside a camera
    // set-up find none.
    void ResetEffectFrameCell() override {
        pipeline::Renderer().currentCamera3D = nullptr;
        pipeline::Renderer().lightCamera = nullptr;
    }
    void ResetRenderFrameSettings() override {
        render::facade::ResetFrameSettings();
        render::facade::Facade().requested = {};
        render::facade::Facade().applied = {};
        render::facade::Facade().spareCell = 0;
    }
    void FreeDxWindowTextLines() override { render::facade::ClearDXWindowTexts(); }
    void ReleaseOcclusionRecords() override {
        render::core::DeleteQueuedQueries();
        render::core::DetachAndDeleteOcclusionRecords();
    }
    // The render core, and the scene renderer's frame state and queue records with it.
    void ReleaseRenderCore() override {
        render::core::ReleaseRenderCore();
        pipeline::ResetFrameRenderState();
        pipeline::ReleaseQueueRecords();
    }
    void DestroyAllDxWindows() override { render::facade::DestroyAllDXWindows(); }
    void ReleaseDirect3D() override { render::facade::ReleaseDirect3D(); }

    // The 3D entities and the scene graph.
    void DeleteAllAnimTracks() override { scene::DeleteAllAnimTracks(); }
    // Queued mesh collision data and mesh shapes are rebuilt, animation steps, then the physics
    // frame advances.
    void PreparePhysicsFrame() override {
        RunMeshShapeQueues();
        scene::RunAnimationTick();
        AdvancePhysicsFrame();
    }
    void ApplyDeferredEntityUpdates() override { scene::RunDeferredUpdates(); }

    // Brushes and textures.
    void DeleteAllBrushes() override { geometry::DeleteAllBrushes(); }
    void DeleteAllShaderHandles() override { pipeline::DeleteAllShaderHandles(); }
    void Free3DFontTextures() override { geometry::ReleaseAllFont3DTextures(); }

    // The render space of the main-loop step: a new step, its first space (before rendering), and
    // its history freed once the step has rendered. Tween hints are freed, not pooled, at shutdown.
    void AdvanceRenderFrame() override { scene::AdvanceRenderSpaceStep(); }
    void Run3DSoundFrame() override { scene::UpdateSound3DFrame(); }
    void Reset3DSoundChannels() override { scene::Reset3DSoundChannels(); }
    void FreePerFrameRecords() override { scene::FreeRenderSpaceHistory(); }
    void CloseTweenStepPool() override { scene::SetTweenStepPooling(false); }
    void DeleteAllTextureHandles() override { geometry::DeleteAllTextureHandles(); }

    void InitConsoleState() override {
        services::console::ResetConsoleState();
        services::console::ResetConsoleInput();
    }

    void InitJoysticks() override { services::joystick::InitJoysticks(); }
    void PollJoysticks() override { services::joystick::PollJoysticks(); }
    void ShutdownJoysticks() override { services::joystick::ReleaseJoysticks(); }

    void InitInputState() override { services::input::InitInputState(); }
    void ApplyMouseLimits() override { services::input::ApplyMouseLimits(); }

    void InitDataFileBindings() override { ::orv::services::InitDataFileBindings(); }
    void InitFileFunctionTable() override { ::orv::services::InitFileFunctionTable(); }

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

    // The 3D entities and worlds (physics and the physics thread's hand-shake flags come from
    // PhysicsEngineSubsystems), and the shader semantics' start values.
    void Init3DEngineStartValues() override {
        scene::Init3DEngineStartValues();
        pipeline::InitShaderSemanticIndices();
    }
    void DeleteAllWorlds() override { scene::DeleteAllWorlds(); }
    // Native model readers and writers still open.
    void DeleteNativeModelReadersAndWriters() override {
        models::zmf::DeleteAllZmfReaders();
        models::zmf::DeleteAllZmfWriters();
    }
    void DeleteZGroupsAndWorldGroups() override { scene::FreeScenePools(); }
    void DeleteAllViewports() override { scene::KillAllViewports(); }

    // Meshes and surfaces: the bounds passes of the main-loop step and the surfaces' teardown.
    void DrainChangedSurfaces() override { geometry::DrainChangedSurfaces(); }
    void DrainDirtyMeshBounds() override { geometry::DrainDirtyMeshBounds(); }
    void DeleteAllSurfaces() override { geometry::DeleteAllSurfaces(); }
    void FreeListNodePools() override { geometry::FreeAllPooledNodes(); }
};

}  // namespace

void AssembleEngine() {
    static BuiltSubsystems subsystems;
    // Before anything is drawn: the driver's upload buffers, freed and made again every few frames,
    // then come from the heap instead of fresh mappings.
    platform::system::KeepLargeBlocksInHeap();
    SetRuntimeCommandTables(gen::CommandTables());
    host::SetEngineSubsystems(&subsystems);
    FillHostPorts();
    FillServicePorts();
    FillGuiPorts();
    FillRenderPorts();
    FillScenePorts();
    FillGeometryPorts();
    FillPipelinePorts();
    FillEffectPorts();
}

}  // namespace orv::runtime
