// Programs: compile and link errors come back as text naming the failing stage; uniforms of every
// kind are set by location and reach the shader; uniform blocks read their bound buffer.
#include <cstring>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using ProgramsTest = GfxTest;

constexpr const char* kGoodVertex = R"(#version 450 core
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
constexpr const char* kGoodFragment = R"(#version 450 core
layout(location = 0) out vec4 result;
void main() { result = vec4(1.0); }
)";

struct BrokenCase {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* heading;  // the stage named first in the log
    const char* mention;  // a word the compiler or linker names
};

// Each broken pair has one fault, so the log can be tied to one stage. In the last case both
// shaders compile on their own, and only linking finds that no vertex output matches the fragment
// input.
TEST_F(ProgramsTest, CompileAndLinkErrorsComeBackAsTextNamingTheStage) {
    const BrokenCase cases[] = {
        {"undeclared name in the vertex shader",
         "#version 450 core\nvoid main() { gl_Position = vec4(nosuchthing); }\n", kGoodFragment,
         "vertex shader:", "nosuchthing"},
        {"syntax error in the fragment shader", kGoodVertex,
         "#version 450 core\nout vec4 result;\nvoid main() { result = vec4(1.0) }\n", "fragment shader:", "error"},
        {"fragment input no vertex output feeds", kGoodVertex,
         "#version 450 core\nin vec3 unfed;\nout vec4 result;\nvoid main() { result = vec4(unfed, 1.0); }\n",
         "link:", "unfed"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        EXPECT_FALSE(Program::Build(c.vertex, c.fragment, &log));
        // rfind with position 0 can match only at the start of the string, so this checks that the
        // log begins with the heading rather than merely containing it.
        EXPECT_EQ(log.rfind(c.heading, 0), 0u) << log;
        EXPECT_NE(log.find(c.mention), std::string::npos) << log;
    }
    // The log starts with stale text to show that a successful build does not leave a caller's
    // earlier message in place.
    std::string log = "old words";
    EXPECT_TRUE(Program::Build(kGoodVertex, kGoodFragment, &log));
    EXPECT_EQ(log.find("old words"), std::string::npos);
}

// Writes the value that `pick` chooses into an RGBA32F target.
constexpr const char* kUniformsFragment = R"(#version 450 core
uniform int pick;
uniform vec4 four;
uniform float pair[2];
uniform ivec3 whole;
uniform mat4 matrix;
layout(std140) uniform Block { vec4 first; vec4 second; } block;
layout(location = 0) out vec4 result;
void main() {
    if (pick == 0) result = four;
    else if (pick == 1) result = vec4(pair[0], pair[1], 0.0, 0.0);
    else if (pick == 2) result = vec4(whole, 0.0);
    else if (pick == 3) result = matrix[1];
    else result = block.second;
}
)";

// Reads one uniform back through the shader: `pick` selects the branch, a quad covers the single
// pixel of a 1 x 1 scene, and the pixel's raw bytes are returned as four floats. The caller must
// have bound the program and made the scene the current target.
std::vector<float> Result(Scene& scene, Program& program, int pick) {
    EXPECT_TRUE(program.SetInts(program.UniformLocation("pick"), 1, 1, &pick));
    Positions quad(QuadOf(0, 0, 1, 1, 1));
    EXPECT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    const std::vector<std::uint8_t> bytes = scene.Bytes(*scene.color);
    std::vector<float> values(4);
    // One RGBA32F pixel is 4 x 4 = 16 bytes. With any other size the values stay zero, which none
    // of the expected results equals.
    if (bytes.size() == 16) std::memcpy(values.data(), bytes.data(), 16);
    return values;
}

// All uniforms are set once with distinct values, then Result is called for each branch, so a
// value that landed in the wrong uniform shows up as a wrong colour.
TEST_F(ProgramsTest, UniformsOfEveryKindReachTheShader) {
    // A float target keeps values such as -1 and 40 as they are; an 8-bit normalised one would
    // clamp them to the range 0 to 1.
    Scene scene(1, 1, PixelFormat::kRgba32F);
    auto program = BuildOrFail(kGoodVertex, kUniformsFragment);
    ASSERT_TRUE(program && BindProgram(program.get()));
    Program& p = *program;

    const float four[4] = {0.5f, -1.0f, 2.0f, 8.0f};
    ASSERT_TRUE(p.SetFloats(p.UniformLocation("four"), 4, 1, four));
    // The two numbers after the location are components per element and element count: an array of
    // two floats is 1 and 2, while the vec4 above is 4 and 1.
    const float pair[2] = {3.0f, 4.0f};
    ASSERT_TRUE(p.SetFloats(p.UniformLocation("pair"), 1, 2, pair));
    const int whole[3] = {7, -2, 9};
    ASSERT_TRUE(p.SetInts(p.UniformLocation("whole"), 3, 1, whole));
    // Each element holds its own index, so the result shows which elements were read. Without
    // transposing, the floats fill column after column and matrix[1] is elements 4 to 7; with
    // transposing they fill rows, and column 1 is elements 1, 5, 9 and 13.
    float matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i);
    ASSERT_TRUE(p.SetMatrices(p.UniformLocation("matrix"), 1, matrix, false));

    // In std140 a vec4 takes 16 bytes, so `second` starts at float 4. The leading zeros fill
    // `first`, and reading the wrong member would return them.
    const float block[8] = {0, 0, 0, 0, 10.0f, 20.0f, 30.0f, 40.0f};
    auto buffer = Buffer::Create(sizeof block, BufferUsage::kDynamic, block);
    ASSERT_TRUE(buffer);
    const int blockIndex = p.UniformBlockIndex("Block");
    ASSERT_GE(blockIndex, 0);
    // The block and the buffer meet only through the slot number: the program's block is pointed
    // at slot 3 and the buffer is bound to slot 3. A slot other than 0 shows that the number is
    // really used.
    ASSERT_TRUE(p.SetUniformBlockSlot(blockIndex, 3));
    ASSERT_TRUE(BindUniformBuffer(3, buffer.get()));

    EXPECT_EQ(Result(scene, p, 0), std::vector<float>({0.5f, -1.0f, 2.0f, 8.0f}));
    EXPECT_EQ(Result(scene, p, 1), std::vector<float>({3.0f, 4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Result(scene, p, 2), std::vector<float>({7.0f, -2.0f, 9.0f, 0.0f}));
    EXPECT_EQ(Result(scene, p, 3), std::vector<float>({4.0f, 5.0f, 6.0f, 7.0f})) << "column 1";
    ASSERT_TRUE(p.SetMatrices(p.UniformLocation("matrix"), 1, matrix, true));
    EXPECT_EQ(Result(scene, p, 3), std::vector<float>({1.0f, 5.0f, 9.0f, 13.0f})) << "row 1, transposed";
    EXPECT_EQ(Result(scene, p, 4), std::vector<float>({10.0f, 20.0f, 30.0f, 40.0f}));

    // Binding the same range again keeps it; another buffer, or a new buffer made after the bound
    // one was deleted (which may take its address), is bound anew.
    ASSERT_TRUE(BindUniformBuffer(3, buffer.get()));
    EXPECT_EQ(Result(scene, p, 4), std::vector<float>({10.0f, 20.0f, 30.0f, 40.0f}));
    const float other[8] = {0, 0, 0, 0, 1.0f, 2.0f, 3.0f, 4.0f};
    auto second = Buffer::Create(sizeof other, BufferUsage::kDynamic, other);
    ASSERT_TRUE(second && BindUniformBuffer(3, second.get()));
    EXPECT_EQ(Result(scene, p, 4), std::vector<float>({1.0f, 2.0f, 3.0f, 4.0f}));
    second.reset();
    const float third[8] = {0, 0, 0, 0, 5.0f, 6.0f, 7.0f, 8.0f};
    second = Buffer::Create(sizeof third, BufferUsage::kDynamic, third);
    ASSERT_TRUE(second && BindUniformBuffer(3, second.get()));
    EXPECT_EQ(Result(scene, p, 4), std::vector<float>({5.0f, 6.0f, 7.0f, 8.0f}));
}

// Nothing is drawn here; the return values alone are checked. Each call differs from a valid one
// in a single respect, such as location, component count or type.
TEST_F(ProgramsTest, SettersRefuseWhatDoesNotMatchTheUniform) {
    auto program = BuildOrFail(kGoodVertex, kUniformsFragment);
    ASSERT_TRUE(program);
    Program& p = *program;
    // Sixteen values are enough for the largest request below, the matrix, so no call is given too
    // short an array.
    const float values[16] = {};
    const int ints[4] = {};
    EXPECT_EQ(p.UniformLocation("nosuchthing"), -1);
    EXPECT_EQ(p.UniformBlockIndex("NoBlock"), -1);
    EXPECT_FALSE(p.SetFloats(-1, 4, 1, values)) << "unknown location";
    EXPECT_FALSE(p.SetFloats(p.UniformLocation("four"), 5, 1, values)) << "five components";
    EXPECT_FALSE(p.SetFloats(p.UniformLocation("four"), 3, 1, values)) << "a vec3 into a vec4";
    EXPECT_FALSE(p.SetFloats(p.UniformLocation("pick"), 1, 1, values)) << "a float into an int";
    EXPECT_FALSE(p.SetInts(p.UniformLocation("four"), 4, 1, ints)) << "ints into a vec4";
    EXPECT_FALSE(p.SetMatrices(p.UniformLocation("four"), 1, values, false)) << "a matrix into a vec4";
    EXPECT_FALSE(p.SetUniformBlockSlot(5, 0)) << "no such block";
    // Slots count from 0, so the limit itself is the first number out of range. The block index is
    // valid here, which leaves the slot as the only reason to refuse.
    EXPECT_FALSE(p.SetUniformBlockSlot(p.UniformBlockIndex("Block"), Limits().maxUniformBuffers));
}

}  // namespace
}  // namespace orv::platform::gfx::tests
