/*
 * Builds the facade, device and state cache that the render core's tests run on, and turns what
 * the core sends out into text they can compare. SetUp wires a fake device into the process-wide
 * facade state and fills the emulation tables with recorders, so a state that reaches a handler
 * becomes a line in Sent(). Calls back into the scene renderer land in the trace of
 * RecordingRenderer instead. TearDown undoes the shared parts, since the next SetUp requires an
 * empty facade.
 */
#include "tests/render/core/core_fixture.h"

#include <utility>

#include "render/core/occlusion.h"
#include "render/core/render_core.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/emulation/state_emulation_tables.h"
#include "render/interfaces/engine_format.h"
#include "render/math/matrix_ops.h"

namespace orv::render::core::test {

namespace {

// A render-state handler is passed only the value, so the state's number is baked in as a template
// argument, giving each table slot its own function.
template <std::uint32_t State>
void RecordRenderState(std::uint32_t value) {
    Sent().push_back("rs " + std::to_string(State) + "=" + std::to_string(value));
}
template <std::uint32_t Type>
void RecordStageState(std::uint32_t stage, std::uint32_t value) {
    Sent().push_back("tss " + std::to_string(stage) + "." + std::to_string(Type) + "=" + std::to_string(value));
}
template <std::uint32_t Type>
void RecordSamplerState(std::uint32_t sampler, std::uint32_t value) {
    Sent().push_back("samp " + std::to_string(sampler) + "." + std::to_string(Type) + "=" + std::to_string(value));
}

// One index sequence, as long as the render-state table, fills all three tables, so the other two
// must not be longer or their tails stay unset. The remainder keeps the index and template
// argument in range even where the condition is false, because both branches are still compiled.
template <std::uint32_t... I>
void InstallRecorders(std::integer_sequence<std::uint32_t, I...>) {
    facade::StateEmulationTables& tables = facade::EmulationHandlers();
    ((tables.renderStates[I] = &RecordRenderState<I>), ...);
    ((I < facade::kEmulatedSamplerStates ? (tables.samplerStates[I % facade::kEmulatedSamplerStates] =
                                                &RecordSamplerState<I % facade::kEmulatedSamplerStates>)
                                         : nullptr),
     ...);
    ((I < facade::kEmulatedStageStates
          ? (tables.stageStates[I % facade::kEmulatedStageStates] = &RecordStageState<I % facade::kEmulatedStageStates>)
          : nullptr),
     ...);
}

Matrix4x4 Identity() {
    Matrix4x4 matrix{};
    Mat4Identity(matrix);
    return matrix;
}

}  // namespace

// The handlers have no fixture to write to, so they share this one list, which outlives each test.
SentStates& Sent() {
    static SentStates sent;
    return sent;
}

// An entity without an entry in the map is placed by the identity matrix.
Matrix4x4 RecordingRenderer::EntityRenderMatrix(scene::EntityRecord* entity) {
    auto found = entityMatrices.find(entity);
    return found != entityMatrices.end() ? found->second : Identity();
}
CameraSnapshot RecordingRenderer::CurrentCamera() {
    trace.push_back("camera saved " + std::to_string(camera.frameStamp));
    return camera;
}
void RecordingRenderer::MakeCameraCurrent(const CameraSnapshot& snapshot) {
    camera = snapshot;
    trace.push_back("camera " + std::to_string(snapshot.frameStamp));
}
void RecordingRenderer::DrawTreeEntity(scene::EntityRecord* entity) {
    trace.push_back("entity " + std::to_string(NumberOf(entity)));
}
void RecordingRenderer::DrawQueuedItem(geometry::SurfaceRecord* surface, InstanceGroup*) {
    trace.push_back("item " + std::to_string(NumberOf(surface)));
}
void RecordingRenderer::GatherLights(scene::WorldGroup*, std::uintptr_t) { trace.push_back("lights"); }

void CoreTest::SetUp() {
    fake::FakeOptions options;
    options.queryKinds = {kQueryOcclusion, kQueryEvent};
    factory = std::make_unique<fake::FakeRenderFactory>(options);
    ASSERT_TRUE(factory->Initialize());
    Ax::RenderDevice* device = factory->CreateDevice();
    ASSERT_NE(device, nullptr);
    DeviceParameters parameters;
    parameters.modes = {{64, 64, 0, kFormatA8R8G8B8}};
    ASSERT_TRUE(device->Create(parameters));
    fakeDevice = static_cast<fake::FakeRenderDevice*>(device);

    auto* facadeObject = new facade::IMosk3D9();
    facadeObject->factory = factory.get();
    facadeObject->queryFactory = GetExtensionAs<Axe::QueryFactory>(*factory);
    auto* facadeDevice = new facade::IMosk3DDevice9(facadeObject, 0, device);
    facadeDevice->pipeline = GetExtensionAs<Axe::LegacyPipeline>(*device);
    facadeObject->device = facadeDevice;
    facade::FacadeState& state = facade::Facade();
    ASSERT_EQ(state.facade, nullptr);
    state.facade = facadeObject;
    state.device = facadeDevice;
    // IssueOcclusionTest refuses to file a test while this is false.
    state.occlusionQueries = true;
    cache = static_cast<RenderStateCache*>(CreateRenderStateCache());
    state.stateCache = cache;
    InstallRecorders(std::make_integer_sequence<std::uint32_t, facade::kEmulatedRenderStates>());
    Sent().clear();
    SetRendererSteps(&renderer);
    // Clearing last keeps the calls made during setup out of the log a test reads.
    factory->Log().Clear();
}

void CoreTest::TearDown() {
    DeleteQueuedQueries();
    DetachAndDeleteOcclusionRecords();
    ReleaseRenderCore();
    SetRendererSteps(nullptr);
    facade::EmulationHandlers() = facade::StateEmulationTables{};
    facade::FacadeState& state = facade::Facade();
    delete state.stateCache;
    state.stateCache = nullptr;
    facade::ReleaseAndClear(state.device);
    facade::ReleaseAndClear(state.facade);
    state.lights = {};
    state.occlusionQueries = false;
    // The facade object holds a bare pointer to the factory, so the factory goes only after both
    // facade objects are released.
    factory.reset();
}

}  // namespace orv::render::core::test
