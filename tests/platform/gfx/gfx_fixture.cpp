/*
 * Opens the OpenGL context with neutral state and builds the small objects that the gfx tests draw
 * with. A test makes a Scene, which leaves its framebuffer and viewport bound, binds a program,
 * then makes a Positions, which leaves its vertex layout bound, so that a plain Draw reaches the
 * scene's colour target. Pixels and Bytes then read the target back for comparison. All of this
 * works through the context's current bindings, so the Scene or Positions built last is the one a
 * draw uses.
 */
#include "tests/platform/gfx/gfx_fixture.h"

#include <cstring>

#include "platform/gdi/surface.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::gfx::tests {

// The ASSERT macros return at the first failure, so no state is applied when the context did not
// open. Applying all three states here means that a test does not depend on what was applied
// before it.
void GfxTest::SetUp() {
    std::string error;
    ASSERT_TRUE(OpenContext(&error)) << error;
    ASSERT_TRUE(ApplyBlendState(BlendState{}));
    ASSERT_TRUE(ApplyDepthStencilState(NoDepthOrStencil(), 0));
    ASSERT_TRUE(ApplyRasterState(NoCulling()));
}

DepthStencilState NoDepthOrStencil() {
    DepthStencilState state;
    state.depthTest = false;
    state.depthWrite = false;
    return state;
}

RasterState NoCulling() {
    RasterState state;
    state.cull = CullMode::kNone;
    return state;
}

// ASSERT macros cannot be used in a constructor, so failures are recorded with EXPECT and the body
// returns early by hand. After such a return the new target is not bound.
Scene::Scene(int w, int h, PixelFormat colorFormat, std::optional<PixelFormat> depthFormat) : width(w), height(h) {
    TextureDesc desc;
    desc.width = w;
    desc.height = h;
    desc.format = colorFormat;
    color = Texture::Create(desc);
    framebuffer = Framebuffer::Create();
    EXPECT_TRUE(color && framebuffer);
    if (!color || !framebuffer) return;
    EXPECT_TRUE(framebuffer->SetColorTarget(0, {color.get(), 0, 0}));
    if (depthFormat) {
        // Reuses the description, so the depth-stencil target has the same size as the colour
        // target.
        desc.format = *depthFormat;
        depthStencil = Texture::Create(desc);
        EXPECT_TRUE(depthStencil && framebuffer->SetDepthStencilTarget({depthStencil.get(), 0, 0}));
    }
    EXPECT_TRUE(BindFramebuffer(framebuffer.get()));
    EXPECT_TRUE(SetViewport({0, 0, w, h, 0.0f, 1.0f}));
}

std::vector<std::uint8_t> Scene::Bytes(const Texture& texture) const {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(texture.Read(texture.WholeLevel(0), &bytes));
    return bytes;
}

std::vector<std::uint32_t> Scene::Pixels() const {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    if (!color) return pixels;
    const std::vector<std::uint8_t> bytes = Bytes(*color);
    // Copies only when the target really has four bytes per pixel; otherwise the words stay zero.
    // A 1 x 1 kRgba32F target gives 16 bytes against an expected 4, so Pixels returns one zero
    // word.
    if (bytes.size() == pixels.size() * 4) std::memcpy(pixels.data(), bytes.data(), bytes.size());
    return pixels;
}

// Shifts bind tighter than &, so each channel is moved down before it is masked. For 0xFF808080
// red, green and blue become 128 / 255 and alpha becomes 1.
bool Scene::ClearColor(std::uint32_t argb) {
    ClearRequest request;
    request.color = true;
    request.rgba[0] = static_cast<float>(argb >> 16 & 0xFF) / 255.0f;
    request.rgba[1] = static_cast<float>(argb >> 8 & 0xFF) / 255.0f;
    request.rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    request.rgba[3] = static_cast<float>(argb >> 24) / 255.0f;
    return framebuffer->Clear(request);
}

std::unique_ptr<Program> BuildOrFail(const char* vertexSource, const char* fragmentSource) {
    std::string log;
    std::unique_ptr<Program> program = Program::Build(vertexSource, fragmentSource, &log);
    EXPECT_TRUE(program) << log;
    return program;
}

bool SetDepth(Program& program, float depth) {
    return program.SetFloats(program.UniformLocation("depth"), 1, 1, &depth);
}

std::unique_ptr<Program> FlatProgram() {
    return BuildOrFail(R"(#version 450 core
layout(location = 0) in vec2 position;
uniform float depth = 0.5;
void main() { gl_Position = vec4(position, depth, 1.0); }
)",
                       R"(#version 450 core
uniform vec4 colour;
layout(location = 0) out vec4 result;
void main() { result = colour; }
)");
}

bool SetColour(Program& program, float r, float g, float b, float a) {
    const float rgba[4] = {r, g, b, a};
    return program.SetFloats(program.UniformLocation("colour"), 4, 1, rgba);
}

// Two floats make one vertex: the 12 floats of QuadOf give a count of 6. The object owns the
// buffer and layout it binds, so it has to live until the draw.
Positions::Positions(const std::vector<float>& xy) : count(static_cast<int>(xy.size() / 2)) {
    buffer = Buffer::Create(xy.size() * sizeof(float), BufferUsage::kStatic, xy.data());
    const VertexAttribute position{0, 0, 0, AttributeFormat::kFloat2};
    layout = VertexLayout::Create({&position, 1});
    EXPECT_TRUE(buffer && layout);
    if (!buffer || !layout) return;
    EXPECT_TRUE(layout->SetVertexBuffer(0, buffer.get(), 0, 2 * sizeof(float)));
    EXPECT_TRUE(BindVertexLayout(layout.get()));
}

// For (8, 16)-(40, 24) on a 64 x 64 target the edges are l = -0.75, r = 0.25, t = 0.5 and b =
// 0.25; t is above b because clip space points up while rows count down.
std::vector<float> QuadOf(float x0, float y0, float x1, float y1, int width, int height) {
    if (height == 0) height = width;
    const float l = ClipX(x0, width), r = ClipX(x1, width), t = ClipY(y0, height), b = ClipY(y1, height);
    return {l, t, r, t, r, b, l, t, r, b, l, b};
}

void SavePng(const Scene& scene, const std::string& name) {
    win::Surface surface(scene.width, scene.height);
    surface.pixels = scene.Pixels();
    EXPECT_TRUE(test::WriteSurfacePng(surface, test::ScreenshotPath(name)));
}

}  // namespace orv::platform::gfx::tests
