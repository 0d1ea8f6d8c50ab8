#pragma once
// The engine's own format numbers, the one table that says what each means, and the conversions to
// and from Direct3D 9 format codes and DXGI format numbers. A number that is not in the table is
// unsupported everywhere.
#include <array>
#include <cstddef>
#include <cstdint>

namespace orv::render {

// Engine format numbers. They cross every render interface as plain 32-bit integers; -1 stands for
// "the file's own format" where a loader takes a format.
enum EngineFormat : std::int32_t {
    kFormatA2R10G10B10 = 0,  // 10-10-10-2 colour
    kFormatA8R8G8B8 = 1,
    kFormatX8R8G8B8 = 2,
    kFormatB8G8R8A8 = 3,
    kFormatB8G8R8X8 = 4,
    kFormatA1R5G5B5 = 5,
    kFormatB5G5R5A1 = 7,
    kFormatB5G6R5 = 8,
    kFormatD32 = 50,
    kFormatD24S8 = 51,
    kFormatD24X8 = 52,
    kFormatD16 = 53,
    kFormatDisplay10_10_10_2 = 100,
    kFormatDisplayArgb8 = 101,
    kFormatDisplayDefault = 102,  // unknown or the adapter's default display format
    kFormatDepthStencilVariant0 = 150,
    kFormatDepthStencilVariant1 = 151,
    kFormatDepthStencilVariant2 = 152,
    kFormatR16F = 200,
    kFormatG16R16F = 201,
    kFormatA16B16G16R16F = 202,
    kFormatR32F = 203,
    kFormatG32R32F = 204,
    kFormatA32B32G32R32F = 205,
    kFormatBC1 = 250,
    kFormatBC2 = 251,
    kFormatBC3 = 252,
    kFormatBC4 = 253,
    kFormatBC5 = 254,
    kFormatA16B16G16R16 = 255,
};

inline constexpr std::int32_t kFileOwnFormat = -1;

// Direct3D 9 format codes are 32-bit; the four-character codes sit above 255.
inline constexpr std::uint32_t FourCharacterCode(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}
inline constexpr std::uint32_t kD3D9FormatUnknown = 0;
inline constexpr std::uint32_t kD3D9FormatDxt5 = FourCharacterCode('D', 'X', 'T', '5');
// The 256-entry Direct3D 9 tables carry "DXT5", the only code above 255 with an engine number, as 198.
inline constexpr std::int32_t kD3D9Dxt5TableIndex = 198;

inline constexpr std::int32_t kNoNativeFormat = -1;         // a DXGI number that does not exist
inline constexpr std::uint32_t kNoD3D9Format = 0xFFFFFFFF;  // an engine format with no Direct3D 9 code

// One engine format: its Direct3D 9 code and DXGI number, and its storage: a block of blockSide x
// blockSide pixels takes bytesPerBlock bytes (block side 1 for every format that is not
// block-compressed).
struct EngineFormatInfo {
    std::int32_t engine;
    std::uint32_t d3d9;  // kNoD3D9Format where Direct3D 9 has none
    std::int32_t dxgi;   // kNoNativeFormat where DXGI has none
    std::uint32_t bytesPerBlock;
    std::uint32_t blockSide;
};

// Every engine format, in ascending order of number. The Direct3D 9 codes and DXGI numbers are the
// platform's own values.
inline constexpr std::array<EngineFormatInfo, 30> kEngineFormats{{
    {kFormatA2R10G10B10, 35, 24, 4, 1},            // A2R10G10B10, R10G10B10A2_UNORM
    {kFormatA8R8G8B8, 21, 28, 4, 1},               // A8R8G8B8, R8G8B8A8_UNORM
    {kFormatX8R8G8B8, 22, 28, 4, 1},               // X8R8G8B8, R8G8B8A8_UNORM
    {kFormatB8G8R8A8, kNoD3D9Format, 87, 4, 1},    // B8G8R8A8_UNORM
    {kFormatB8G8R8X8, kNoD3D9Format, 88, 4, 1},    // B8G8R8X8_UNORM
    {kFormatA1R5G5B5, 25, kNoNativeFormat, 2, 1},  // A1R5G5B5
    {kFormatB5G5R5A1, kNoD3D9Format, 86, 2, 1},    // B5G5R5A1_UNORM
    {kFormatB5G6R5, kNoD3D9Format, 85, 2, 1},      // B5G6R5_UNORM
    {kFormatD32, 71, 40, 4, 1},                    // D32, D32_FLOAT
    {kFormatD24S8, 75, 45, 4, 1},                  // D24S8, D24_UNORM_S8_UINT
    {kFormatD24X8, 77, 45, 4, 1},                  // D24X8, D24_UNORM_S8_UINT
    {kFormatD16, 80, 55, 2, 1},                    // D16, D16_UNORM
    {kFormatDisplay10_10_10_2, kNoD3D9Format, 24, 4, 1},
    {kFormatDisplayArgb8, kNoD3D9Format, 28, 4, 1},
    {kFormatDisplayDefault, kD3D9FormatUnknown, 28, 4, 1},
    {kFormatDepthStencilVariant0, kNoD3D9Format, 45, 4, 1},
    {kFormatDepthStencilVariant1, kNoD3D9Format, 45, 4, 1},
    {kFormatDepthStencilVariant2, kNoD3D9Format, 45, 4, 1},
    {kFormatR16F, 111, 54, 2, 1},                      // R16F, R16_FLOAT
    {kFormatG16R16F, kNoD3D9Format, 34, 4, 1},         // R16G16_FLOAT
    {kFormatA16B16G16R16F, 113, 10, 8, 1},             // A16B16G16R16F, R16G16B16A16_FLOAT
    {kFormatR32F, 114, 41, 4, 1},                      // R32F, R32_FLOAT
    {kFormatG32R32F, kNoD3D9Format, 16, 8, 1},         // R32G32_FLOAT
    {kFormatA32B32G32R32F, 116, 2, 16, 1},             // A32B32G32R32F, R32G32B32A32_FLOAT
    {kFormatBC1, kNoD3D9Format, 71, 8, 4},             // BC1_UNORM
    {kFormatBC2, kNoD3D9Format, 74, 16, 4},            // BC2_UNORM
    {kFormatBC3, kD3D9FormatDxt5, 77, 16, 4},          // "DXT5", BC3_UNORM
    {kFormatBC4, kNoD3D9Format, 80, 8, 4},             // BC4_UNORM
    {kFormatBC5, kNoD3D9Format, 83, 16, 4},            // BC5_UNORM
    {kFormatA16B16G16R16, 36, kNoNativeFormat, 8, 1},  // A16B16G16R16
}};

// The entry of an engine format, or null when the number is unsupported.
const EngineFormatInfo* FindEngineFormat(std::int32_t engineFormat);

// Bytes of one row of blocks of a level width pixels wide, and of a whole level of width x height
// pixels (a size of 0 counts as 1); 0 for an unsupported format.
std::uint32_t FormatRowBytes(std::int32_t engineFormat, std::uint32_t width);
std::uint32_t FormatLevelBytes(std::int32_t engineFormat, std::uint32_t width, std::uint32_t height);

// The DXGI number of an engine format; kNoNativeFormat when it has none or is unsupported.
std::int32_t EngineFormatToDxgi(std::int32_t engineFormat);

// The engine format of a DXGI number as an image file reports it (each block-compressed family in
// its typeless, plain and sRGB forms); kNoNativeFormat when the engine has no format for it.
std::int32_t DxgiToEngineFormat(std::int32_t dxgiFormat);

// The table index of a Direct3D 9 code: "DXT5" becomes 198, any other code above 255 becomes 0
// (UNKNOWN).
constexpr std::int32_t D3D9TableIndex(std::uint32_t code) {
    if (code == kD3D9FormatDxt5) return kD3D9Dxt5TableIndex;
    return code > 255 ? 0 : static_cast<std::int32_t>(code);
}

// The Direct3D 9 code that a table value stands for: 198 is "DXT5".
constexpr std::uint32_t D3D9CodeOfTableValue(std::int32_t value) {
    return value == kD3D9Dxt5TableIndex ? kD3D9FormatDxt5 : static_cast<std::uint32_t>(value);
}

// A pair of 256-entry Direct3D 9 tables: format code (as a table index) to engine number, and engine
// number to format code (as a table value). An entry the table does not list is 0. With a stored
// offset of 1 every listed value is stored plus one, so that 0 means unsupported; with 0 the values
// are plain and an unlisted entry reads like engine format 0 or UNKNOWN.
struct D3D9FormatTables {
    std::array<std::int32_t, 256> codeToEngine{};
    std::array<std::int32_t, 256> engineToCode{};
};

constexpr D3D9FormatTables MakeD3D9FormatTables(std::int32_t storedOffset) {
    D3D9FormatTables tables;
    for (const EngineFormatInfo& format : kEngineFormats) {
        if (format.d3d9 == kNoD3D9Format) continue;
        const std::int32_t code = D3D9TableIndex(format.d3d9);
        tables.codeToEngine[static_cast<std::size_t>(code)] = format.engine + storedOffset;
        tables.engineToCode[static_cast<std::size_t>(format.engine)] = code + storedOffset;
    }
    return tables;
}

inline constexpr D3D9FormatTables kD3D9PlainFormatTables = MakeD3D9FormatTables(0);

// Conversions through the plain tables. A code that has no engine number reads 0; an engine number
// outside 0 to 255 reads the entry of 102, UNKNOWN.
std::int32_t D3D9ToEngineFormat(std::uint32_t code);
std::uint32_t EngineFormatToD3D9(std::int32_t engineFormat);

}  // namespace orv::render
