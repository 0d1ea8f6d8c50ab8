// Draws: every primitive type, plain and indexed with each index size and a base vertex; repeated
// instances; every vertex attribute format from two streams into eight colour targets; and the
// draws refused for want of a program, layout or target.
#include <cstring>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using DrawTest = GfxTest;

constexpr int kSize = 16;
// Colours are 0xAARRGGBB. Black is opaque, so it differs from white only in the colour channels.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

struct Pixel {
    int x, y;
};

// The corners are listed in the order the topology consumes them. The pixel lists are samples,
// chosen to tell one topology from another, not the full coverage.
struct TopologyCase {
    const char* name;
    Topology topology;
    std::vector<int> corners;  // 0 top left, 1 top right, 2 bottom right, 3 bottom left
    std::vector<Pixel> covered;
    std::vector<Pixel> uncovered;
};

// Corners at the centres of pixels (2, 2), (13, 2), (13, 13) and (2, 13).
std::vector<float> CornerPositions() {
    // Pixel n has its centre at n + 0.5, so points and lines placed here run through pixel centres
    // and not along the borders between pixels.
    const float near = 2.5f, far = 13.5f;
    // Two floats per corner, in the corner numbering of TopologyCase; the tests rely on corner k
    // starting at index 2 * k.
    return {ClipX(near, kSize), ClipY(near, kSize), ClipX(far, kSize),  ClipY(near, kSize),
            ClipX(far, kSize),  ClipY(far, kSize),  ClipX(near, kSize), ClipY(far, kSize)};
}

// The uncovered pixels rule out a mix-up of types. The line list draws only the top and bottom
// edges, so (13, 7) on the right stays black, while the strip covers it. The triangle strip takes
// its corners as 0, 1, 3, 2 to form triangles 0-1-3 and 1-3-2, which fill the square; the fan
// fills it from 0, 1, 2, 3 with 0-1-2 and 0-2-3.
std::vector<TopologyCase> TopologyCases() {
    return {
        {"point list", Topology::kPointList, {0, 2}, {{2, 2}, {13, 13}}, {{3, 2}, {2, 3}, {7, 7}}},
        {"line list", Topology::kLineList, {0, 1, 2, 3}, {{7, 2}, {7, 13}}, {{7, 7}, {13, 7}, {2, 7}}},
        {"line strip", Topology::kLineStrip, {0, 1, 2}, {{7, 2}, {13, 7}}, {{7, 13}, {2, 7}}},
        {"triangle list", Topology::kTriangleList, {0, 1, 2}, {{11, 4}}, {{4, 11}, {0, 0}}},
        {"triangle strip", Topology::kTriangleStrip, {0, 1, 3, 2}, {{11, 4}, {4, 11}, {7, 7}}, {{0, 0}, {15, 15}}},
        {"triangle fan", Topology::kTriangleFan, {0, 1, 2, 3}, {{11, 4}, {4, 11}, {7, 7}}, {{0, 0}, {15, 15}}},
    };
}

// Reads the target back once and checks each sample against that copy. EXPECT is used so that one
// wrong pixel does not hide the others.
void ExpectCoverage(const Scene& scene, const TopologyCase& c) {
    const std::vector<std::uint32_t> pixels = scene.Pixels();
    for (const Pixel& p : c.covered) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(p.y * kSize + p.x)], kWhite) << "covered " << p.x << ", " << p.y;
    }
    for (const Pixel& p : c.uncovered) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(p.y * kSize + p.x)], kBlack) << "uncovered " << p.x << ", " << p.y;
    }
}

TEST_F(DrawTest, EveryPrimitiveTypeCoversItsPixels) {
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    const std::vector<float> corners = CornerPositions();
    for (const TopologyCase& c : TopologyCases()) {
        SCOPED_TRACE(c.name);
        // Two unused vertices first, to show that the first vertex counts.
        std::vector<float> xy = {-1.0f, -1.0f, 1.0f, 1.0f};
        for (int corner : c.corners) {
            // Corner 2, for example, takes floats 4 and 5.
            xy.push_back(corners[static_cast<std::size_t>(2 * corner)]);
            xy.push_back(corners[static_cast<std::size_t>(2 * corner + 1)]);
        }
        // Each case gets a target of its own, so pixels from the previous topology cannot count as
        // covered.
        Scene scene(kSize, kSize);
        ASSERT_TRUE(scene.ClearColor(kBlack));
        Positions positions(xy);
        // The draw starts at vertex 2. Starting at 0 would feed the two unused vertices into the
        // shape and shift the corners out of their places.
        ASSERT_TRUE(Draw({c.topology, 2, static_cast<int>(c.corners.size())}));
        ExpectCoverage(scene, c);
    }
}

// The size is the width of one index in bytes. It serves both to write the index data and as the
// byte offset that skips exactly one index.
struct IndexCase {
    const char* name;
    IndexType type;
    std::size_t size;
};

// Every index width is combined with every topology. Three offsets add up: the layout's byte
// offset and the first index choose where reading starts, and the base vertex is added to each
// index read. Corner 0 is thus stored as index 0 and fetches vertex 2.
TEST_F(DrawTest, IndexedDrawsReadEachIndexSizeFromTheOffsetWithTheBaseVertex) {
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    // Two unused vertices, then the four corners: base vertex 2.
    std::vector<float> xy = {-1.0f, -1.0f, 1.0f, 1.0f};
    const std::vector<float> corners = CornerPositions();
    xy.insert(xy.end(), corners.begin(), corners.end());
    Positions positions(xy);
    const IndexCase sizes[] = {
        {"8-bit", IndexType::kUInt8, 1}, {"16-bit", IndexType::kUInt16, 2}, {"32-bit", IndexType::kUInt32, 4}};
    for (const IndexCase& size : sizes) {
        for (const TopologyCase& c : TopologyCases()) {
            SCOPED_TRACE(std::string(size.name) + " " + c.name);
            // Two indices that would reach past the vertices lie before the corners: one skipped by
            // the layout's index offset, one by the first index.
            std::vector<std::uint8_t> bytes;
            // Appends one index, low byte first, in the width under test: 0xFF becomes FF for 8
            // bits, FF 00 for 16 and FF 00 00 00 for 32. With the base vertex added it would fetch
            // vertex 257, while the buffer holds only six.
            auto put = [&](std::uint32_t index) {
                for (std::size_t b = 0; b < size.size; ++b) {
                    bytes.push_back(static_cast<std::uint8_t>(index >> (8 * b)));
                }
            };
            put(0xFF);  // skipped by the offset
            put(0xFF);  // skipped by the first index
            for (int corner : c.corners) put(static_cast<std::uint32_t>(corner));
            auto indices = Buffer::Create(bytes.size(), BufferUsage::kStatic, bytes.data());
            // The index buffer belongs to the layout, so the one layout is pointed at new index
            // data for each case. The buffer must stay alive until the draw, which is why it is
            // held in this scope.
            ASSERT_TRUE(indices && positions.layout->SetIndexBuffer(indices.get(), size.type, size.size));
            Scene scene(kSize, kSize);
            ASSERT_TRUE(scene.ClearColor(kBlack));
            // The positions are made once before the loops, so their layout is bound again here
            // for each new scene.
            ASSERT_TRUE(BindVertexLayout(positions.layout.get()));
            IndexedDrawCall call;
            call.topology = c.topology;
            // Counted in indices on top of the layout's byte offset. With 16-bit indices reading
            // starts at 2 + 1 * 2 = byte 4, where the first corner lies.
            call.firstIndex = 1;
            call.indexCount = static_cast<int>(c.corners.size());
            call.baseVertex = 2;
            ASSERT_TRUE(DrawIndexed(call));
            ExpectCoverage(scene, c);
        }
    }
}

// Clip space is 2 units wide, so adding the instance number to x moves the quad by 8 of the 16
// pixels. Instance 0 covers columns 0 to 7 and instance 1 columns 8 to 15.
TEST_F(DrawTest, InstancesRepeatTheDrawWithTheirNumber) {
    // Each instance moves the triangle by its number times half the target.
    auto program = BuildOrFail(R"(#version 450 core
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position.x + float(gl_InstanceID), position.y, 0.5, 1.0); }
)",
                               R"(#version 450 core
layout(location = 0) out vec4 result;
void main() { result = vec4(1.0); }
)");
    ASSERT_TRUE(program && BindProgram(program.get()));
    Scene scene(kSize, kSize);
    ASSERT_TRUE(scene.ClearColor(kBlack));
    Positions quad(QuadOf(0, 0, kSize / 2, kSize, kSize));  // the left half
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count, 2}));
    EXPECT_EQ(scene.At(2, 8), kWhite);
    EXPECT_EQ(scene.At(13, 8), kWhite);
    ASSERT_TRUE(scene.ClearColor(kBlack));
    // The same quad with one instance must leave the right half black, which shows that the white
    // there came from the second instance.
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count, 1}));
    EXPECT_EQ(scene.At(13, 8), kBlack);
}

// One vertex of every attribute format from two streams; each fragment output (to its own
// colour slot) shows one attribute as the shader saw it.
constexpr const char* kAttributesVertex = R"(#version 450 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec3 floats;
layout(location = 2) in vec4 bytes;
layout(location = 3) in vec4 unitBytes;
layout(location = 4) in uvec4 integers;
layout(location = 5) in vec4 colour;
layout(location = 6) in float single;
layout(location = 7) in vec4 second;
out vec4 values[7];
flat out uvec4 whole;
void main() {
    values[0] = vec4(floats, 1.0);
    values[1] = bytes;
    values[2] = unitBytes;
    values[3] = colour;
    values[4] = vec4(single, 0.0, 0.0, 0.0);
    values[5] = second;
    whole = integers;
    gl_Position = vec4(position, 0.5, 1.0);
}
)";
// The integers travel apart from the other values because integer inputs cannot be interpolated
// and must be flat. They take output 3, so values[3] to values[5] come out one slot higher, in
// outputs 4 to 6. Output 7 is a constant, so the last slot is tested without an attribute.
constexpr const char* kAttributesFragment = R"(#version 450 core
in vec4 values[7];
flat in uvec4 whole;
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
layout(location = 6) out vec4 out6;
layout(location = 7) out vec4 out7;
void main() {
    out0 = values[0];
    out1 = values[1];
    out2 = values[2];
    out3 = vec4(whole);
    out4 = values[3];
    out5 = values[4];
    out6 = values[5];
    out7 = vec4(0.125, 0.25, 0.5, 1.0);
}
)";

// One point is drawn into eight targets of one pixel each. Every attribute holds different values,
// so a wrong offset, format, stream or slot shows up as a mismatch in the slot that reports it.
TEST_F(DrawTest, EveryAttributeFormatReachesTheShaderAndEveryOutputItsSlot) {
    // The attributes fill the first 40 bytes; the rest stays zero and only pads the vertex to its
    // stride of 48.
    std::uint8_t vertex[48] = {};
    const float position[2] = {0.0f, 0.0f};
    const float floats[3] = {1.5f, -2.0f, 3.0f};
    const std::uint8_t bytes[4] = {10, 20, 30, 255};
    // Normalised bytes are divided by 255, so 51 reads as 0.2 and 102 as 0.4. The plain bytes
    // above reach the shader as whole floats, 10 staying 10.0.
    const std::uint8_t unitBytes[4] = {0, 51, 102, 255};
    const std::uint8_t integers[4] = {1, 2, 3, 250};
    // In memory the bytes are 99 66 33 80. Read as blue, green, red, alpha they give 0.2, 0.4, 0.6
    // and 128 / 255; a missing red and blue swap would give 0.6 first.
    const std::uint32_t colour = 0x80336699;  // 0xAARRGGBB
    const float single = 7.25f;
    std::memcpy(vertex + 0, position, 8);
    std::memcpy(vertex + 8, floats, 12);
    std::memcpy(vertex + 20, bytes, 4);
    std::memcpy(vertex + 24, unitBytes, 4);
    std::memcpy(vertex + 28, integers, 4);
    std::memcpy(vertex + 32, &colour, 4);
    std::memcpy(vertex + 36, &single, 4);
    const float second[4] = {9.0f, 8.0f, 7.0f, 6.0f};
    auto first = Buffer::Create(sizeof vertex, BufferUsage::kStatic, vertex);
    // The second stream's vertex sits 16 bytes into its buffer.
    float secondStream[8] = {0, 0, 0, 0, second[0], second[1], second[2], second[3]};
    auto other = Buffer::Create(sizeof secondStream, BufferUsage::kStatic, secondStream);
    ASSERT_TRUE(first && other);
    // Each entry gives the shader location, the stream, the byte offset within that stream's
    // vertex, and the format. The offsets must match the memcpy calls above.
    const VertexAttribute attributes[] = {
        {0, 0, 0, AttributeFormat::kFloat2},     {1, 0, 8, AttributeFormat::kFloat3},
        {2, 0, 20, AttributeFormat::kUByte4},    {3, 0, 24, AttributeFormat::kUByte4Norm},
        {4, 0, 28, AttributeFormat::kUByte4Int}, {5, 0, 32, AttributeFormat::kBgra8Norm},
        {6, 0, 36, AttributeFormat::kFloat1},    {7, 1, 0, AttributeFormat::kFloat4},
    };
    auto layout = VertexLayout::Create(attributes);
    ASSERT_TRUE(layout);
    ASSERT_TRUE(layout->SetVertexBuffer(0, first.get(), 0, 48));
    // The buffer offset of 16 skips the four leading zeros. If it were dropped, slot 6 would read
    // zeros instead of 9, 8, 7, 6.
    ASSERT_TRUE(layout->SetVertexBuffer(1, other.get(), 16, 16));
    ASSERT_TRUE(BindVertexLayout(layout.get()));

    auto framebuffer = Framebuffer::Create();
    ASSERT_TRUE(framebuffer);
    std::vector<std::unique_ptr<Texture>> targets;
    for (int slot = 0; slot < kMaxColorTargets; ++slot) {
        // Float targets keep values outside 0 to 1, such as 255 and -2, which a normalised format
        // would clamp.
        targets.push_back(Texture::Create({TextureShape::k2D, PixelFormat::kRgba32F, 1, 1, 1, 1}));
        ASSERT_TRUE(targets.back() && framebuffer->SetColorTarget(slot, {targets.back().get(), 0, 0}));
    }
    ASSERT_TRUE(BindFramebuffer(framebuffer.get()));
    // No Scene is used here, so the viewport is set by hand. Clip position (0, 0) then falls on
    // the centre of the single pixel.
    ASSERT_TRUE(SetViewport({0, 0, 1, 1}));
    auto program = BuildOrFail(kAttributesVertex, kAttributesFragment);
    ASSERT_TRUE(program && BindProgram(program.get()));
    // A single point has no other vertex to interpolate with, so the fragment sees the attribute
    // values of that vertex.
    ASSERT_TRUE(Draw({Topology::kPointList, 0, 1}));

    // Listed by output slot, not by attribute location: slot 3 holds the integers from location 4,
    // and slot 4 the colour from location 5.
    const std::vector<float> expected[kMaxColorTargets] = {
        {1.5f, -2.0f, 3.0f, 1.0f},  {10.0f, 20.0f, 30.0f, 255.0f},    {0.0f, 0.2f, 0.4f, 1.0f},
        {1.0f, 2.0f, 3.0f, 250.0f}, {0.2f, 0.4f, 0.6f, 128.0f / 255}, {7.25f, 0.0f, 0.0f, 0.0f},
        {9.0f, 8.0f, 7.0f, 6.0f},   {0.125f, 0.25f, 0.5f, 1.0f},
    };
    for (int slot = 0; slot < kMaxColorTargets; ++slot) {
        std::vector<std::uint8_t> raw;
        // All targets have the same size, so the region taken from the first one fits each of
        // them.
        ASSERT_TRUE(targets[static_cast<std::size_t>(slot)]->Read(targets[0]->WholeLevel(0), &raw));
        float got[4];
        std::memcpy(got, raw.data(), 16);
        for (int i = 0; i < 4; ++i) {
            // The tolerance covers the rounding of the normalised formats, where 51 / 255 need not
            // equal 0.2f exactly.
            EXPECT_NEAR(got[i], expected[slot][static_cast<std::size_t>(i)], 1e-5) << "slot " << slot;
        }
    }
}

// Binding the program in use again sends nothing to OpenGL; a switch to another program and back
// still draws with each, and a uniform set while the program stays bound takes effect.
TEST_F(DrawTest, ProgramsSwitchAndRebindingTheBoundOneKeepsIt) {
    auto red = FlatProgram();
    auto blue = FlatProgram();
    // Both colours are set before either program is bound, and each must stay with its own program
    // through the switches.
    ASSERT_TRUE(red && blue && SetColour(*red, 1, 0, 0) && SetColour(*blue, 0, 0, 1));
    Scene scene(4, 1);
    ASSERT_TRUE(scene.ClearColor(kBlack));
    // The steps cover a switch there and back, then the same program twice in a row. The last one
    // expects green because the uniform changes after that second bind.
    const struct {
        Program* program;
        std::uint32_t expected;
    } steps[] = {{red.get(), 0xFFFF0000}, {blue.get(), 0xFF0000FF}, {red.get(), 0xFFFF0000}, {red.get(), 0xFF00FF00}};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(BindProgram(steps[x].program));
        // Set after the bind, so the new colour has to reach a program that is already in use,
        // without another bind to carry it.
        if (x == 3) {
            ASSERT_TRUE(SetColour(*red, 0, 1, 0));
        }
        // Each step draws only its own column of the 4 x 1 target, so the steps do not overwrite
        // one another.
        Positions quad(QuadOf(static_cast<float>(x), 0, static_cast<float>(x + 1), 1, 4, 1));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
        EXPECT_EQ(scene.At(x, 0), steps[x].expected);
    }
}

// The missing pieces are taken away one at a time and put back before the next check, so each
// refusal has a single cause. The order matters: the program is destroyed last because every
// earlier check needs it.
TEST_F(DrawTest, DrawsNeedAProgramALayoutAndACompleteFramebuffer) {
    auto program = FlatProgram();
    ASSERT_TRUE(program);
    Scene scene(4, 4);
    Positions quad(QuadOf(0, 0, 4, 4, 4));
    const DrawCall call{Topology::kTriangleList, 0, quad.count};
    ASSERT_TRUE(BindProgram(nullptr));
    EXPECT_FALSE(Draw(call)) << "no program";
    ASSERT_TRUE(BindProgram(program.get()));
    // Shows that the call is valid once everything is bound; without this the refusals around it
    // would prove little.
    EXPECT_TRUE(Draw(call));
    EXPECT_FALSE(DrawIndexed({Topology::kTriangleList, 0, 3})) << "no index buffer";
    ASSERT_TRUE(BindVertexLayout(nullptr));
    EXPECT_FALSE(Draw(call)) << "no layout";
    ASSERT_TRUE(BindVertexLayout(quad.layout.get()));
    auto empty = Framebuffer::Create();
    ASSERT_TRUE(empty && BindFramebuffer(empty.get()));
    EXPECT_FALSE(Draw(call)) << "no target";
    // Destroying the bound framebuffer must not send later draws to the scene's target or to a
    // stale object; the draw is refused until another framebuffer is bound.
    empty.reset();
    EXPECT_FALSE(Draw(call)) << "the bound framebuffer is gone";
    // A complete framebuffer is back, so the next two refusals come from the arguments alone.
    ASSERT_TRUE(BindFramebuffer(scene.framebuffer.get()));
    EXPECT_FALSE(Draw({Topology::kTriangleList, 0, -3})) << "a negative count";
    EXPECT_FALSE(Draw({static_cast<Topology>(40), 0, 3})) << "an unknown topology";
    // A count of zero is valid and succeeds, unlike the negative count above.
    EXPECT_TRUE(Draw({Topology::kTriangleList, 0, 0})) << "nothing to draw";
    program.reset();
    EXPECT_FALSE(Draw(call)) << "the bound program is gone";
}

}  // namespace
}  // namespace orv::platform::gfx::tests
