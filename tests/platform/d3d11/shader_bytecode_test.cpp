// The shader blob: what is written reads back the same, and the reader refuses malformed bytes.
#include "platform/d3d11/shader_bytecode.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/builders/shader_fixtures.h"

namespace orv::platform::d3d11 {
namespace {

// Writes a shader that is expected to be valid. An empty result is how the writer signals failure,
// and its reason is then added to the test output.
std::vector<std::uint8_t> Blob(const ShaderBytecode& shader) {
    std::string error;
    std::vector<std::uint8_t> bytes = WriteShaderBytecode(shader, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

TEST(ShaderBytecode, WhatIsWrittenReadsBack) {
    // The two shaders complement each other: the vertex shader brings inputs and a constant
    // buffer, the pixel shader a texture. Together they take each kind of table through the round
    // trip.
    for (const ShaderBytecode& shader : {test::ColourVertexShader(true), test::ColourPixelShader(true)}) {
        const std::vector<std::uint8_t> bytes = Blob(shader);
        ASSERT_TRUE(LooksLikeShaderBytecode(bytes.data(), bytes.size()));
        ShaderBytecode read;
        std::string error;
        ASSERT_TRUE(ReadShaderBytecode(bytes.data(), bytes.size(), &read, &error)) << error;
        EXPECT_EQ(read.stage, shader.stage);
        EXPECT_EQ(read.glslSource, shader.glslSource);
        // The counts must agree before the loop, which indexes both lists with the same number; a
        // mismatch ends the test instead of reading past the end. The same holds for the two lists
        // below.
        ASSERT_EQ(read.inputs.size(), shader.inputs.size());
        for (std::size_t i = 0; i < read.inputs.size(); ++i) {
            EXPECT_EQ(read.inputs[i].semanticName, shader.inputs[i].semanticName);
            EXPECT_EQ(read.inputs[i].semanticIndex, shader.inputs[i].semanticIndex);
            EXPECT_EQ(read.inputs[i].location, shader.inputs[i].location);
            EXPECT_EQ(read.inputs[i].format, shader.inputs[i].format);
        }
        ASSERT_EQ(read.constantBuffers.size(), shader.constantBuffers.size());
        for (std::size_t i = 0; i < read.constantBuffers.size(); ++i) {
            EXPECT_EQ(read.constantBuffers[i].blockName, shader.constantBuffers[i].blockName);
            EXPECT_EQ(read.constantBuffers[i].slot, shader.constantBuffers[i].slot);
            EXPECT_EQ(read.constantBuffers[i].byteSize, shader.constantBuffers[i].byteSize);
        }
        ASSERT_EQ(read.textures.size(), shader.textures.size());
        for (std::size_t i = 0; i < read.textures.size(); ++i) {
            EXPECT_EQ(read.textures[i].samplerName, shader.textures[i].samplerName);
            EXPECT_EQ(read.textures[i].textureSlot, shader.textures[i].textureSlot);
            EXPECT_EQ(read.textures[i].samplerSlot, shader.textures[i].samplerSlot);
            EXPECT_EQ(read.textures[i].dimension, shader.textures[i].dimension);
        }
    }
}

// Shapes the writer refuses, each with the reason; the reader refuses the same shapes (below),
// so nothing written is ever refused on reading.
TEST(ShaderBytecode, WriterRefusesWhatTheReaderWould) {
    // `spoil` breaks one rule in an otherwise valid shader, and `reason` is the exact message the
    // writer must give.
    struct Case {
        const char* what;
        std::function<void(ShaderBytecode&)> spoil;
        const char* reason;
    };
    // The rows depend on the fixture shader having two inputs, the first named POSITION at
    // location 0, and one constant buffer. Slot 14 is the first invalid one, as Direct3D 11 has
    // constant buffer slots 0 to 13. The last row changes nothing but the stage, so the inputs
    // left over are what is refused.
    const Case cases[] = {
        {"stage", [](ShaderBytecode& s) { s.stage = static_cast<ShaderStage>(6); }, "unknown shader stage"},
        {"nul", [](ShaderBytecode& s) { s.glslSource.push_back('\0'); }, "shader source holds a NUL byte"},
        {"semantic", [](ShaderBytecode& s) { s.inputs[0].semanticName = "9POS"; },
         "vertex input semantic is not a name"},
        {"location", [](ShaderBytecode& s) { s.inputs[1].location = 0; }, "two vertex inputs at one location"},
        {"same semantic", [](ShaderBytecode& s) { s.inputs[1].semanticName = "POSITION"; },
         "two vertex inputs with one semantic"},
        {"format", [](ShaderBytecode& s) { s.inputs[0].format = 0; }, "vertex input without a format"},
        {"buffer slot", [](ShaderBytecode& s) { s.constantBuffers[0].slot = 14; }, "constant buffer slot out of range"},
        {"long name", [](ShaderBytecode& s) { s.constantBuffers[0].blockName = std::string(256, 'a'); },
         "constant buffer block is not a name"},
        {"inputs on a pixel shader", [](ShaderBytecode& s) { s.stage = ShaderStage::Pixel; },
         "only a vertex shader has an input signature"},
    };
    for (const Case& c : cases) {
        // Built anew for every row, so the damage does not add up.
        ShaderBytecode shader = test::ColourVertexShader(true);
        c.spoil(shader);
        std::string error;
        EXPECT_TRUE(WriteShaderBytecode(shader, &error).empty()) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
    ShaderBytecode pixel = test::ColourPixelShader(true);
    pixel.textures.push_back(pixel.textures[0]);
    // The copy gets another sampler name, so that the repeated pair of texture slot and sampler
    // slot is the one thing wrong with it.
    pixel.textures[1].samplerName = "other";
    std::string error;
    EXPECT_TRUE(WriteShaderBytecode(pixel, &error).empty());
    EXPECT_EQ(error, "two textures with one texture and sampler slot");
    // Valid sampler slots are 0 to 15. Moving the copy to 16 also ends the clash with the first
    // texture, which leaves the range as the reason.
    pixel.textures[1].samplerSlot = 16;
    EXPECT_TRUE(WriteShaderBytecode(pixel, &error).empty());
    EXPECT_EQ(error, "sampler slot out of range");
}

// Overwrites four bytes, lowest byte first, as the blob stores its numbers: 99 becomes 63 00 00 00
// in hex. The vector must already reach to at + 4, because nothing is appended.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Damages a good blob in one place per row and expects the matching message. The reader stops at
// the first problem, so each change has to get past the checks that come before the one it aims
// at.
TEST(ShaderBytecode, ReaderRefusesMalformedBytes) {
    const std::vector<std::uint8_t> good = Blob(test::ColourVertexShader(true));
    // The word at this offset is the length of the source text, and the text itself starts at 16.
    const std::size_t sourceAt = 12;  // magic, size, stage
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"magic", [](auto& b) { b[0] = 'X'; }, "not shader bytecode (wrong magic)"},
        {"cut short", [](auto& b) { b.resize(b.size() - 1); }, "shader bytecode size does not match its bytes"},
        {"extra byte", [](auto& b) { b.push_back(0); }, "shader bytecode size does not match its bytes"},
        {"extra byte with size",
         [](auto& b) {
             // The size word at offset 4 is brought up to date with the extra byte. Otherwise the
             // size check would refuse the blob first, as in the row before, and the check for
             // leftover bytes would not be reached.
             b.push_back(0);
             PutWord(b, 4, static_cast<std::uint32_t>(b.size()));
         },
         "bytes left over after the shader bytecode"},
        {"stage", [](auto& b) { PutWord(b, 8, 99); }, "unknown shader stage"},
        {"source past the end", [&](auto& b) { PutWord(b, sourceAt, 0xFFFFFF00u); }, "shader source runs past the end"},
        {"magic only", [](auto& b) { b.resize(4); }, "shader bytecode size does not match its bytes"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        ShaderBytecode read;
        // A marker that must survive, showing that the reader does not hand out a half-read shader
        // when it fails.
        read.glslSource = "untouched";
        std::string error;
        EXPECT_FALSE(ReadShaderBytecode(bytes.data(), bytes.size(), &read, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        EXPECT_EQ(read.glslSource, "untouched") << "a refused blob leaves the result alone: " << c.what;
    }
    // An input count beyond the slots.
    std::vector<std::uint8_t> bytes = good;
    // The position of the input count depends on the length of the source, so it is taken from the
    // same fixture shader that made the blob.
    const std::uint32_t sourceBytes = static_cast<std::uint32_t>(test::ColourVertexShader(true).glslSource.size());
    // Skips the length word and the text, which the count follows directly without padding: for a
    // source of 100 bytes it would sit at 12 + 4 + 100 = 116.
    PutWord(bytes, sourceAt + 4 + sourceBytes, 33);
    ShaderBytecode read;
    std::string error;
    EXPECT_FALSE(ReadShaderBytecode(bytes.data(), bytes.size(), &read, &error));
    EXPECT_EQ(error, "vertex input count cut short or too large");
    // No bytes at all is an ordinary refusal: a null pointer with size 0 returns false.
    EXPECT_FALSE(ReadShaderBytecode(nullptr, 0, &read, &error));
}

}  // namespace
}  // namespace orv::platform::d3d11
