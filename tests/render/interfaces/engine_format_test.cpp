#include "render/interfaces/engine_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace orv::render {
namespace {

// Every engine format with the numbers the graphics APIs give it, written out independently of the
// code's table: its Direct3D 9 code (none where Direct3D 9 has no such format), its DXGI number, the
// engine format that DXGI number reads back as, and the bytes of a 6 x 5 level.
struct FormatCase {
    std::int32_t engine;
    std::optional<std::uint32_t> d3d9;
    std::int32_t dxgi;
    std::int32_t dxgiBack;
    std::uint32_t bytes6x5;
};

constexpr std::uint32_t kDxt5 = 0x35545844;  // 'D' 'X' 'T' '5', low byte first

const FormatCase kFormatCases[] = {
    {0, 35, 24, 0, 120},
    {1, 21, 28, 1, 120},
    {2, 22, 28, 1, 120},
    {3, std::nullopt, 87, 3, 120},
    {4, std::nullopt, 88, 4, 120},
    {5, 25, -1, -1, 60},
    {7, std::nullopt, 86, 7, 60},
    {8, std::nullopt, 85, 8, 60},
    {50, 71, 40, 50, 120},
    {51, 75, 45, 51, 120},
    {52, 77, 45, 51, 120},
    {53, 80, 55, 53, 60},
    {100, std::nullopt, 24, 0, 120},
    {101, std::nullopt, 28, 1, 120},
    {102, 0, 28, 1, 120},
    {150, std::nullopt, 45, 51, 120},
    {151, std::nullopt, 45, 51, 120},
    {152, std::nullopt, 45, 51, 120},
    {200, 111, 54, 200, 60},
    {201, std::nullopt, 34, 201, 120},
    {202, 113, 10, 202, 240},
    {203, 114, 41, 203, 120},
    {204, std::nullopt, 16, 204, 240},
    {205, 116, 2, 205, 480},
    // Block-compressed: a 6 x 5 level is 2 x 2 blocks of 4 x 4 pixels.
    {250, std::nullopt, 71, 250, 32},
    {251, std::nullopt, 74, 251, 64},
    {252, kDxt5, 77, 252, 64},
    {253, std::nullopt, 80, 253, 32},
    {254, std::nullopt, 83, 254, 64},
    {255, 36, -1, -1, 240},
};

TEST(EngineFormat, EveryFormatMapsToItsDirect3D9AndDxgiNumbersAndBack) {
    ASSERT_EQ(std::size(kFormatCases), kEngineFormats.size()) << "a format is missing from the cases";
    const D3D9FormatTables biased = MakeD3D9FormatTables(1);
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.engine);
        ASSERT_NE(FindEngineFormat(c.engine), nullptr);
        // A format without a Direct3D 9 code reads as UNKNOWN through the plain tables, and as
        // unsupported (0) through the biased ones.
        EXPECT_EQ(EngineFormatToD3D9(c.engine), c.d3d9.value_or(0));
        if (c.d3d9) {
            EXPECT_EQ(D3D9ToEngineFormat(*c.d3d9), c.engine);
            const std::int32_t index = D3D9TableIndex(*c.d3d9);
            EXPECT_EQ(biased.codeToEngine[index], c.engine + 1);
            EXPECT_EQ(biased.engineToCode[c.engine], index + 1);
        } else {
            EXPECT_EQ(biased.engineToCode[c.engine], 0);
        }
        EXPECT_EQ(EngineFormatToDxgi(c.engine), c.dxgi);
        if (c.dxgi != kNoNativeFormat) {
            EXPECT_EQ(DxgiToEngineFormat(c.dxgi), c.dxgiBack);
        }
        EXPECT_EQ(FormatLevelBytes(c.engine, 6, 5), c.bytes6x5);
    }
}

TEST(EngineFormat, BiasedTablesListExactlyTheDirect3D9Column) {
    const D3D9FormatTables biased = MakeD3D9FormatTables(1);
    int codes = 0;
    int engines = 0;
    for (int i = 0; i < 256; ++i) {
        codes += biased.codeToEngine[i] != 0;
        engines += biased.engineToCode[i] != 0;
    }
    EXPECT_EQ(codes, 15);
    EXPECT_EQ(engines, 15);
    // The plain pair holds the same values without the bias.
    for (int i = 0; i < 256; ++i) {
        if (biased.codeToEngine[i]) {
            EXPECT_EQ(kD3D9PlainFormatTables.codeToEngine[i], biased.codeToEngine[i] - 1);
        }
        if (biased.engineToCode[i]) {
            EXPECT_EQ(kD3D9PlainFormatTables.engineToCode[i], biased.engineToCode[i] - 1);
        }
    }
}

TEST(EngineFormat, Direct3D9CodesAbove255AreDxt5OrUnknown) {
    EXPECT_EQ(D3D9TableIndex(kDxt5), 198);
    EXPECT_EQ(D3D9ToEngineFormat(kDxt5), kFormatBC3);
    EXPECT_EQ(EngineFormatToD3D9(kFormatBC3), kDxt5);
    // "DXT1" and "DXT3" have no engine number: they read as UNKNOWN, whose engine number is 102.
    EXPECT_EQ(D3D9TableIndex(FourCharacterCode('D', 'X', 'T', '1')), 0);
    EXPECT_EQ(D3D9ToEngineFormat(FourCharacterCode('D', 'X', 'T', '3')), kFormatDisplayDefault);
    // An unlisted code below 256 (R8G8B8, 20) reads 0 through the plain tables.
    EXPECT_EQ(D3D9ToEngineFormat(20), 0);
    // Engine numbers above 255 read the entry of 102: UNKNOWN.
    EXPECT_EQ(EngineFormatToD3D9(300), kD3D9FormatUnknown);
    EXPECT_EQ(EngineFormatToD3D9(-1), kD3D9FormatUnknown);
}

TEST(EngineFormat, DxgiBlockFamiliesReadBackInEveryForm) {
    const struct {
        std::int32_t first;
        std::int32_t engine;
    } families[] = {{70, kFormatBC1}, {73, kFormatBC2}, {76, kFormatBC3}, {79, kFormatBC4}, {82, kFormatBC5}};
    for (const auto& family : families) {
        for (std::int32_t dxgi = family.first; dxgi < family.first + 3; ++dxgi) {
            EXPECT_EQ(DxgiToEngineFormat(dxgi), family.engine) << dxgi;
        }
    }
    for (std::int32_t dxgi : {0, 1, 29, 69, 89, 98}) EXPECT_EQ(DxgiToEngineFormat(dxgi), kNoNativeFormat) << dxgi;
}

TEST(EngineFormat, UnlistedNumbersAreRefused) {
    for (std::int32_t engine : {-1, 6, 9, 49, 54, 99, 103, 149, 153, 199, 206, 249, 256}) {
        SCOPED_TRACE(engine);
        EXPECT_EQ(FindEngineFormat(engine), nullptr);
        EXPECT_EQ(EngineFormatToDxgi(engine), kNoNativeFormat);
        EXPECT_EQ(FormatRowBytes(engine, 4), 0u);
        EXPECT_EQ(FormatLevelBytes(engine, 4, 4), 0u);
    }
}

TEST(EngineFormat, PartialBlocksAndEmptySizesRoundUp) {
    EXPECT_EQ(FormatRowBytes(kFormatBC1, 1), 8u);
    EXPECT_EQ(FormatRowBytes(kFormatBC1, 5), 16u);
    EXPECT_EQ(FormatLevelBytes(kFormatBC3, 1, 1), 16u);
    EXPECT_EQ(FormatLevelBytes(kFormatA8R8G8B8, 0, 0), 4u);
    EXPECT_EQ(FormatRowBytes(kFormatB5G6R5, 3), 6u);
}

}  // namespace
}  // namespace orv::render
