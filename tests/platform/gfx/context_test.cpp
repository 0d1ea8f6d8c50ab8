// The context: a context that cannot be made is a failure with a reason and every creation fails
// cleanly (EGL without a vendor, and the fault tests set); the context moves between threads, one
// at a time.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/gfx/queries.h"
#include "platform/gfx/samplers.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

// Every kind of object, made while the context is (or is not) there.
struct Objects {
    Objects() {
        buffer = Buffer::Create(16, BufferUsage::kStatic);
        texture = Texture::Create(TextureDesc{});
        framebuffer = Framebuffer::Create();
        sampler = Sampler::Create(SamplerDesc{});
        const VertexAttribute position{0, 0, 0, AttributeFormat::kFloat2};
        layout = VertexLayout::Create({&position, 1});
        occlusion = OcclusionQuery::Create();
        event = EventQuery::Create();
        program = Program::Build("#version 450 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                                 "#version 450 core\nout vec4 r;\nvoid main() { r = vec4(1.0); }\n", &log);
    }
    bool all() const { return buffer && texture && framebuffer && sampler && layout && occlusion && event && program; }
    bool none() const {
        return !buffer && !texture && !framebuffer && !sampler && !layout && !occlusion && !event && !program;
    }

    std::unique_ptr<Buffer> buffer;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<Framebuffer> framebuffer;
    std::unique_ptr<Sampler> sampler;
    std::unique_ptr<VertexLayout> layout;
    std::unique_ptr<OcclusionQuery> occlusion;
    std::unique_ptr<EventQuery> event;
    std::unique_ptr<Program> program;
    std::string log;
};

// Sets the test fault for the scope and clears it at the end, whatever happens in between.
struct ScopedContextFault {
    ScopedContextFault() { SetContextFailureForTesting(true); }
    ~ScopedContextFault() { SetContextFailureForTesting(false); }
};

void ExpectNoContext() {
    std::string error;
    EXPECT_FALSE(OpenContext(&error));
    EXPECT_EQ(error, "context creation failed (fault set by a test)");
    EXPECT_EQ(RendererName(), "");
    EXPECT_EQ(Limits().maxTextureSize, 0);
    EXPECT_FALSE(CurrentContext().ok());
    Objects objects;
    EXPECT_TRUE(objects.none());
    EXPECT_EQ(objects.log, "no OpenGL context");
}

TEST(ContextTest, AFailedContextIsAReasonAndEveryCreationFailsCleanly) {
    {
        SCOPED_TRACE("before the context was ever made");
        ScopedContextFault fault;
        ExpectNoContext();
    }
    std::string error;
    ASSERT_TRUE(OpenContext(&error)) << error;
    Objects madeBefore;
    ASSERT_TRUE(madeBefore.all()) << madeBefore.log;
    {
        SCOPED_TRACE("after the context was made");
        ScopedContextFault fault;
        ExpectNoContext();
        EXPECT_FALSE(madeBefore.buffer->Map(MapMode::kWrite));
        // Objects made before the fault are still released.
        madeBefore = Objects();
    }
    EXPECT_TRUE(OpenContext(&error)) << error;
    EXPECT_NE(RendererName(), "");
    EXPECT_TRUE(CurrentContext().ok());
    EXPECT_TRUE(Objects().all());
}

// Made in a process of its own (the context is made once per process), where glvnd finds no EGL
// vendor library.
TEST(ContextDeathTest, WithoutAnEglVendorTheContextFailsWithAReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1);
            std::string error;
            const bool open = OpenContext(&error);
            Objects objects;
            std::fprintf(stderr, "reason: %s\n", error.c_str());
            std::exit(!open && objects.none() && CurrentContext().ok() == false ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "reason: EGL offers no surfaceless platform");
}

using ContextThreadsTest = GfxTest;

TEST_F(ContextThreadsTest, TheContextMovesBetweenThreadsOneAtATime) {
    Scene scene(4, 4);
    ASSERT_TRUE(scene.ClearColor(0xFFFF0000));
    std::atomic<bool> released{false};
    bool clearedAfterRelease = false;
    std::uint32_t seenByOther = 0;
    std::thread other;
    {
        CurrentContext hold;
        ASSERT_TRUE(hold.ok());
        // The other thread's clear waits for this guard to end.
        other = std::thread([&] {
            const bool cleared = scene.ClearColor(0xFF0000FF);
            clearedAfterRelease = cleared && released.load();
            seenByOther = scene.At(1, 1);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(scene.At(1, 1), 0xFFFF0000u) << "nested guards on this thread still work";
        released = true;
    }
    other.join();
    EXPECT_TRUE(clearedAfterRelease);
    EXPECT_EQ(seenByOther, 0xFF0000FFu);
    EXPECT_EQ(scene.At(1, 1), 0xFF0000FFu) << "this thread takes the context back";
}

}  // namespace
}  // namespace orv::platform::gfx::tests
