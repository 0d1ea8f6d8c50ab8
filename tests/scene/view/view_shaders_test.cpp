// The effects of cameras and viewports: links identified by their effect, each holding a handle and a
// reference of its own; the instances every viewport through a camera gets; a viewport's own effect
// taking the place of its camera's; and what binding, killing and copying do to them. Plain counted
// records stand in for the shader code's handles, effects and instances.
#include "scene/view/view_shaders.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "host/binding/object_header.h"
#include "scene/view/camera_record.h"
#include "tests/scene/view/view_fixture.h"
#include "tests/scene/view/view_shader_steps.h"

namespace orv::scene::test {
namespace {

// Checks how cameras and viewports take on, share and give up shader effects, with counters in
// place of real shader code. A FakeShader adds one to its effect's reference count for as long as
// it lives, and FakeShaders keeps the live handles and the set of effect and viewport pairs that
// have an instance. The fixture installs that fake before a test body runs. The bodies then drive
// the commands and compare list lengths, reference counts and instance pairs. At teardown the base
// fixture cleans up first, so that whatever handles remain must be the ones the test made for its
// program.
struct FakeEffect {
    std::uint32_t flags = 0;
    int references = 0;
};

// A program's or a record's handle on an effect, live as a shader handle (type 13).
struct FakeShader {
    host::ObjectHeader header;
    FakeEffect* effect;
    // The count goes up here and down in the destructor, so a test can read from `references` how
    // many handles exist on an effect.
    explicit FakeShader(FakeEffect& e) : header(host::HandleType::Shader, this), effect(&e) { ++e.references; }
    ~FakeShader() { --effect->references; }
};

// A ShaderHandle in these tests is really the address of a FakeShader, so the cast holds only for
// handles that came from FakeShaders::Handle.
FakeShader& F(const ShaderHandle& handle) { return *reinterpret_cast<FakeShader*>(const_cast<ShaderHandle*>(&handle)); }

class FakeShaders : public ViewShaders {
 public:
    // Held by pointer because the address of a FakeShader is its handle value. The objects must
    // not move when the vector grows.
    std::vector<std::unique_ptr<FakeShader>> live;
    // A set, so making the same pair twice leaves one entry and a single erase removes it. The
    // tests can see whether an instance exists, but not how often it was requested.
    std::set<std::pair<const void*, const ViewportRecord*>> instances;
    bool instancesFail = false;

    // Makes a separate handle on each call, even for an effect that already has one, and returns
    // its address as the handle value.
    std::uintptr_t Handle(FakeEffect& effect) {
        live.push_back(std::make_unique<FakeShader>(effect));
        return reinterpret_cast<std::uintptr_t>(live.back().get());
    }
    void Kill(std::uintptr_t handle) {
        // Erasing the owner runs ~FakeShader, which lowers the effect's count. A value that
        // matches no live handle changes nothing.
        std::erase_if(live, [&](const auto& s) { return reinterpret_cast<std::uintptr_t>(s.get()) == handle; });
    }
    bool Has(const FakeEffect& effect, std::uintptr_t viewport) const {
        return instances.count({&effect, reinterpret_cast<const ViewportRecord*>(viewport)}) != 0;
    }

    // The view code hands effects back without looking into them: the fake effect stands in.
    pipeline::ShaderEffect* EffectOf(const ShaderHandle& handle) override {
        // The pointer is only carried around and compared as an address, so it must not be
        // dereferenced as a ShaderEffect. Has() finds the pair because the set stores the same
        // address.
        return reinterpret_cast<pipeline::ShaderEffect*>(F(handle).effect);
    }
    std::uint32_t EffectFlags(const ShaderHandle& handle) override { return F(handle).effect->flags; }
    ShaderHandle* NewHandleOnEffect(const ShaderHandle& handle) override {
        // The new handle shares the effect but not the lifetime of the one passed in, so the
        // effect stays referenced after the original is killed.
        return reinterpret_cast<ShaderHandle*>(Handle(*F(handle).effect));
    }
    // Destroys the object behind the reference, so `handle` must not be used after this call.
    void ReleaseHandle(ShaderHandle& handle) override { Kill(reinterpret_cast<std::uintptr_t>(&handle)); }
    bool MakeInstance(pipeline::ShaderEffect* effect, ViewportRecord& viewport) override {
        // Fails before touching the set, so a refused instance leaves no pair behind for the
        // teardown check to find.
        if (instancesFail) return false;
        instances.insert({effect, &viewport});
        return true;
    }
    void DestroyInstance(pipeline::ShaderEffect* effect, ViewportRecord& viewport) override {
        instances.erase({effect, &viewport});
    }
    void DestroyAllInstances(ViewportRecord& viewport) override {
        // Matches on the viewport alone, which takes its own effects' instances as well as those
        // it got through a camera.
        std::erase_if(instances, [&](const auto& i) { return i.second == &viewport; });
    }
};

class ViewShadersTest : public ViewTest {
 protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The test body's first command may already need the fake, so it is installed before the
        // body starts.
        SetViewShaders(&shaders);
    }
    void TearDown() override {
        ViewTest::TearDown();  // cameras and viewports release their handles and instances
        EXPECT_TRUE(shaders.instances.empty());
        const std::size_t programHandles = program.size();
        // `program` must match the handles the test still owns. A test that kills one of them
        // directly also has to erase it from the vector, or the sizes differ by one.
        EXPECT_EQ(shaders.live.size(), programHandles) << "only the program's own handles are left";
        // The fake is a member of the fixture and ends with it, so the view code must not keep a
        // pointer to it.
        SetViewShaders(nullptr);
    }
    // Records the handle in creation order, which lets tests refer to the first one made as
    // program[0] even when it was passed straight into a command.
    std::uintptr_t Program(FakeEffect& effect) {
        program.push_back(shaders.Handle(effect));
        return program.back();
    }
    template <class T>
    static std::size_t Length(const IntrusiveList<T>& list) {
        std::size_t n = 0;
        for (const auto* node = list.first; node != nullptr; node = node->next) ++n;
        return n;
    }

    FakeShaders shaders;
    std::vector<std::uintptr_t> program;
    FakeEffect pre{kEffectPreProcess};
    FakeEffect post{kEffectPostProcess};
    FakeEffect both{kEffectPreProcess | kEffectPostProcess};
    // Refused by both add commands in the flags test below, unlike the three effects above.
    FakeEffect plain{0x4};
};

// The handle of a camera is the address of its record, so tests can look at the link lists
// directly.
CameraRecord& C(std::uintptr_t handle) { return *reinterpret_cast<CameraRecord*>(handle); }

TEST_F(ViewShadersTest, ACameraHoldsOneLinkPerEffectWithAHandleOfItsOwn) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t first = Program(post);
    const std::uintptr_t second = Program(post);
    cmd.AddCameraShader(camera, first);
    // Same effect through a different handle. Links are matched by effect, so this must not add a
    // second one.
    cmd.AddCameraShader(camera, second);
    EXPECT_EQ(Length(C(camera).postShaders), 1u);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, first), 1);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, second), 1);
    // A link made for the second handle would have raised this to 4.
    EXPECT_EQ(post.references, 3) << "two program handles and the link's own";
    // Killing the program's handle leaves the camera's effect.
    shaders.Kill(first);
    // The handle was killed behind the fixture's back, so its entry goes too and the teardown
    // count still agrees.
    program.erase(program.begin());
    // What remains is the second program handle and the link's own handle.
    EXPECT_EQ(post.references, 2);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, second), 1);
    // The link was first added through the other handle, which is dead by now. Removal still finds
    // it, because it looks for the effect.
    cmd.RemoveCameraShader(camera, second);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, second), 0);
    EXPECT_EQ(post.references, 1);
    cmd.RemoveCameraShader(camera, second);  // not attached: nothing
    EXPECT_EQ(post.references, 1);
}

TEST_F(ViewShadersTest, EffectFlagsChooseTheListAndPlainEffectsAreRefused) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, 10, 10, 0);
    struct Case {
        FakeEffect* effect;
        std::size_t pre, post;
        int has;
    };
    // The counts are cumulative, since neither the camera nor the viewport is emptied between
    // cases. The pre list goes 0, 1, 1, 2 and the post list 0, 0, 1, 1, so the effect with both
    // flags lands on the pre list only.
    for (const Case& c : {Case{&plain, 0, 0, 0}, Case{&pre, 1, 0, 1}, Case{&post, 1, 1, 1}, Case{&both, 2, 1, 1}}) {
        const std::uintptr_t shader = Program(*c.effect);
        cmd.AddCameraShader(camera, shader);
        // The viewport is not bound to this camera, so both can hold the same effect at once.
        // Bound together, the viewport's entry would displace the camera's link.
        cmd.AddViewportShader(viewport, shader);
        EXPECT_EQ(Length(C(camera).preShaders), c.pre) << c.effect->flags;
        EXPECT_EQ(Length(C(camera).postShaders), c.post) << c.effect->flags;
        EXPECT_EQ(Length(V(viewport).preShaders), c.pre) << c.effect->flags;
        EXPECT_EQ(Length(V(viewport).postShaders), c.post) << c.effect->flags;
        EXPECT_EQ(cmd.DoesCameraHaveShader(camera, shader), c.has) << c.effect->flags;
        EXPECT_EQ(cmd.DoesViewportHaveShader(viewport, shader), c.has) << c.effect->flags;
    }
    EXPECT_EQ(plain.references, 1) << "no handle was made on a plain effect";
    // No shader: nothing, and no report.
    cmd.AddCameraShader(camera, 0);
    cmd.AddViewportShader(viewport, 0);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, 0), 0);
    EXPECT_EQ(cmd.DoesViewportHaveShader(viewport, 0), 0);
    cmd.RemoveCameraShader(camera, 0);
    cmd.RemoveViewportShader(viewport, 0);
    // Two on the pre list and one on the post list, as after the last case: the null shader
    // neither added nor removed anything.
    EXPECT_EQ(Length(C(camera).preShaders) + Length(C(camera).postShaders), 3u);
    cmd.RemoveAllCameraShaders(camera);
    cmd.RemoveAllViewportShaders(viewport);
    // Each effect had three references, from the program, the camera and the viewport. Removing
    // the lists must give back two of them.
    for (const FakeEffect* e : {&pre, &post, &both}) EXPECT_EQ(e->references, 1) << e->flags;
    EXPECT_TRUE(shaders.instances.empty());
}

TEST_F(ViewShadersTest, ViewportsThroughACameraGetAnInstanceOfEachOfItsEffects) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t a = cmd.MakeViewport(0, 0, 10, 10, 0);
    const std::uintptr_t b = cmd.MakeViewport(0, 0, 10, 10, 0);
    // No viewport looks through the camera yet, so the instance appears only when one is bound
    // below.
    cmd.AddCameraShader(camera, Program(pre));
    cmd.SetViewportCamera(a, camera);
    EXPECT_TRUE(shaders.Has(pre, a)) << "binding makes the camera's instances";
    cmd.SetViewportCamera(b, camera);
    // Both viewports are bound at this point, so one attachment has to produce two instances.
    cmd.AddCameraShader(camera, Program(post));
    EXPECT_TRUE(shaders.Has(post, a) && shaders.Has(post, b)) << "attaching makes one for every viewport";
    // Relinking to another camera swaps the instances for the new camera's.
    const std::uintptr_t other = cmd.MakeCamera(0);
    cmd.AddCameraShader(other, Program(both));
    // The viewport leaves a camera with two effects for a camera with one: the pairs for `pre` and
    // `post` go and the pair for `both` comes.
    cmd.SetViewportCamera(b, other);
    EXPECT_FALSE(shaders.Has(pre, b) || shaders.Has(post, b));
    EXPECT_TRUE(shaders.Has(both, b));
    EXPECT_TRUE(shaders.Has(pre, a) && shaders.Has(post, a)) << "the other viewport keeps its own";
    // Removing a link takes its instances; unbinding takes the rest.
    cmd.RemoveCameraShader(camera, program[0]);
    EXPECT_FALSE(shaders.Has(pre, a));
    // The camera keeps its link to `post`; only this viewport's instance of it goes.
    cmd.SetViewportCamera(a, 0);
    EXPECT_FALSE(shaders.Has(post, a));
    // Killing a camera unbinds its viewports and releases its links and their instances.
    cmd.KillEnt(other);
    EXPECT_EQ(cmd.GetViewportCamera(b), 0u);
    EXPECT_FALSE(shaders.Has(both, b));
    // Only the program's handle is left, so the killed camera released the one in its link.
    EXPECT_EQ(both.references, 1);
    cmd.KillEnt(camera);
    EXPECT_EQ(post.references, 1);
}

TEST_F(ViewShadersTest, AViewportsOwnEffectTakesThePlaceOfItsCamerasLink) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t a = cmd.MakeViewport(0, 0, 10, 10, 0);
    const std::uintptr_t b = cmd.MakeViewport(0, 0, 10, 10, 0);
    cmd.SetViewportCamera(a, camera);
    cmd.SetViewportCamera(b, camera);
    const std::uintptr_t shader = Program(post);
    cmd.AddCameraShader(camera, shader);
    ASSERT_TRUE(shaders.Has(post, a) && shaders.Has(post, b));
    // Adding to one viewport changes the shared camera. Its link is removed, so `b` loses the
    // effect altogether while `a` keeps it through its own entry.
    cmd.AddViewportShader(a, shader);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, shader), 0) << "gone from the camera, for every viewport";
    EXPECT_FALSE(shaders.Has(post, b));
    EXPECT_TRUE(shaders.Has(post, a)) << "the viewport's own instance";
    // Still 2, as before the call, because the camera's handle was released when the viewport got
    // its own. A leftover link would make it 3.
    EXPECT_EQ(post.references, 2) << "the program's handle and the viewport's";
    cmd.AddCameraShader(camera, shader);
    EXPECT_EQ(cmd.DoesCameraHaveShader(camera, shader), 0) << "a viewport through the camera has it of its own";
    // A camera that has the effect loses it when a viewport with its own joins it.
    const std::uintptr_t other = cmd.MakeCamera(0);
    const std::uintptr_t c = cmd.MakeViewport(0, 0, 10, 10, 0);
    cmd.SetViewportCamera(c, other);
    // Allowed here, since `c` is the only viewport through this camera and has no entry of its
    // own.
    cmd.AddCameraShader(other, shader);
    // Joining applies the same rule from the other side: the link on `other` goes, and `c` loses
    // its instance with it.
    cmd.SetViewportCamera(a, other);
    EXPECT_EQ(cmd.DoesCameraHaveShader(other, shader), 0);
    EXPECT_FALSE(shaders.Has(post, c));
    // The camera's link and the viewport's entry would share the same pair of effect and viewport,
    // so removing the link must not take the instance that belongs to the entry.
    EXPECT_TRUE(shaders.Has(post, a)) << "the joining viewport's own instance survives the swap";
    // Removing the viewport's entry takes its instance and handle.
    cmd.RemoveViewportShader(a, shader);
    EXPECT_EQ(cmd.DoesViewportHaveShader(a, shader), 0);
    EXPECT_FALSE(shaders.Has(post, a));
    // Neither camera holds a link any more, so giving up the viewport's handle leaves only the
    // program's.
    EXPECT_EQ(post.references, 1);
}

TEST_F(ViewShadersTest, AFailedInstanceAddsNothingAndKilledViewportsReleaseEverything) {
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, 10, 10, 0);
    const std::uintptr_t shader = Program(pre);
    // Makes the next MakeInstance return false, after which neither the list entry nor the handle
    // made for it may remain.
    shaders.instancesFail = true;
    cmd.AddViewportShader(viewport, shader);
    EXPECT_EQ(cmd.DoesViewportHaveShader(viewport, shader), 0);
    EXPECT_EQ(pre.references, 1) << "the new handle was released again";
    shaders.instancesFail = false;
    // The same call now succeeds, so the earlier failure left nothing that blocks a retry.
    cmd.AddViewportShader(viewport, shader);
    cmd.AddViewportShader(viewport, Program(post));
    const std::uintptr_t camera = cmd.MakeCamera(0);
    cmd.AddCameraShader(camera, Program(both));
    cmd.SetViewportCamera(viewport, camera);
    // Two instances come from the viewport's own effects and one from the camera's link.
    EXPECT_EQ(shaders.instances.size(), 3u);
    cmd.KillViewport(viewport);
    EXPECT_TRUE(shaders.instances.empty());
    EXPECT_EQ(pre.references, 1);
    EXPECT_EQ(post.references, 1);
    // The program's handle and the link's. Killing the viewport removes the instance but does not
    // touch the camera.
    EXPECT_EQ(both.references, 2) << "the camera keeps its link";
}

TEST_F(ViewShadersTest, ACopiedCameraAttachesTheSourcesEffectsWithItsOwnHandles) {
    const std::uintptr_t source = cmd.MakeCamera(0);
    cmd.AddCameraShader(source, Program(post));
    cmd.AddCameraShader(source, Program(pre));
    const std::uintptr_t target = cmd.MakeCamera(0);
    // Called directly on the records. The copy must attach the effects anew, because sharing the
    // source's links would leave the target without them once the source is killed.
    CopyCameraSettings(C(target), C(source));
    EXPECT_EQ(cmd.DoesCameraHaveShader(target, program[0]), 1);
    EXPECT_EQ(cmd.DoesCameraHaveShader(target, program[1]), 1);
    // One reference each for the program, the source's link and the target's link.
    EXPECT_EQ(post.references, 3);
    cmd.KillEnt(source);
    EXPECT_EQ(cmd.DoesCameraHaveShader(target, program[0]), 1) << "the copy's links are its own";
    EXPECT_EQ(post.references, 2);
}

}  // namespace
}  // namespace orv::scene::test
