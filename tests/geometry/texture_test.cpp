// Textures: images shared by key and colour key, the file opened by the name as written, the
// format and level choices with the one retry, the texture matrix, copies, reloads and the walk
// over every record.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/engine_memory.h"
#include "gen/commands/textures.h"
#include "geometry/textures/texture_records.h"
#include "platform/d3dx9/d3dx9_types.h"
#include "render/facade/device/facade_api.h"
#include "render/interfaces/engine_format.h"
#include "tests/geometry/geometry_fixture.h"

namespace orv::geometry::test {
namespace {

// Drives the texture commands and checks the structures behind their handles. A handle points to a
// record, which holds the mapping and flags, and a record points to an image, which holds the
// device texture, the colour key and the sharing count. Loads and copies make new records that may
// share an image, so the tests compare pointers and counts at both levels. One test swaps the
// facade's file loader for a recording one and puts the real one back at the end. Files are
// written to the fixture's folder, and some tests make it the working directory to try relative
// names.
constexpr std::uint32_t kRed = 0xFFFF0000;

// The integer the commands hand out is the address of a TextureHandle. The helpers do not check
// for 0, so a test asserts on the load before it looks behind the handle.
TextureHandle* Tex(std::uintptr_t texture) { return reinterpret_cast<TextureHandle*>(texture); }
TextureImage* ImageOf(std::uintptr_t texture) { return Tex(texture)->record->image; }

// The command hands over a string in engine memory that the caller must free, so the text is
// copied first. A pointer left null comes back as an empty name.
std::string FileNameOf(std::uintptr_t texture) {
    char* text = nullptr;
    cmd::GetTextureFileName(&text, texture);
    std::string name = text != nullptr ? text : "";
    FreeEngineMemory(text);
    return name;
}

// Lowers the ASCII letters A to Z and nothing else, without regard to the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

using TextureTest = GeometryTest;

TEST_F(TextureTest, LoadsShareAnImageByLowerCasedNameAndColourKey) {
    const std::string path = WritePng("Stone.png", Flat(8, 8, kRed));
    // The first load below uses the full path and the cases use bare names. They can share an
    // image only if the key is built from the absolute name, so the working directory has to be
    // the folder of the file.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const std::uintptr_t first = cmd::LoadTexture(path.c_str(), 0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(ImageOf(first)->colourKey, 0u);

    struct Case {
        const char* what;
        const char* name;
        std::int32_t flags;
        std::int32_t mask;
        bool sharesFirst;
        std::uint32_t colourKey;
    };
    // The mask has red in its low byte, while the stored key has alpha on top and then red, green,
    // blue: 0x123456 becomes 0xFF563412. In the first case the mask is set but neither key flag
    // is, so the key stays 0 and the image is shared.
    const Case cases[] = {
        {"relative, behind ./", "./Stone.png", 0, 0x0000FF, true, 0},
        {"capitals: the key is the lower-cased name", "STONE.PNG", 0, 0, true, 0},
        {"a colour key makes another image", "Stone.png", 1, 0x0000FF, false, 0xFFFF0000},
        {"the other key flag, another mask", "Stone.png", 2, 0x123456, false, 0xFF563412},
        {"no sharing: always a new image", "Stone.png", 0x200, 0, false, 0},
    };
    std::vector<std::uintptr_t> loaded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask is state that the next load picks up, so it has to be set before the load.
        cmd::SetTextureMask(c.mask);
        const std::uintptr_t texture = cmd::LoadTexture(c.name, c.flags);
        ASSERT_NE(texture, 0u);
        loaded.push_back(texture);
        EXPECT_EQ(ImageOf(texture) == ImageOf(first), c.sharesFirst);
        EXPECT_EQ(ImageOf(texture)->colourKey, c.colourKey);
        // Sharing stops at the image: even a load that finds an existing image gets a record of
        // its own.
        EXPECT_NE(Tex(texture)->record, Tex(first)->record);
        EXPECT_EQ(cmd::GetTextureFlags(texture), c.flags);
    }
    // The first load and the two sharing cases make 3 users of the image. The first load and all
    // five cases make 6 records.
    EXPECT_EQ(ImageOf(first)->count, 3);
    EXPECT_EQ(cmd::GetTextureCount(), 6);
    EXPECT_EQ(cmd::GetTextureWidth(first), 8);
    EXPECT_EQ(cmd::GetTextureHeight(first), 8);

    // The same key again finds the newest image of that key.
    cmd::SetTextureMask(0x0000FF);
    // A seventh record, which joins the image of the third case: same name, same key 0xFFFF0000.
    // The unshared image loaded later has key 0 and does not match.
    const std::uintptr_t keyed = cmd::LoadTexture("Stone.png", 1);
    EXPECT_EQ(ImageOf(keyed), ImageOf(loaded[2]));

    // The name the program reads back is the sharing key; any key counts as loaded.
    EXPECT_EQ(FileNameOf(first), Lower(folder) + "/stone.png");
    EXPECT_EQ(cmd::IsTextureLoaded("stone.PNG"), 1);
    EXPECT_EQ(cmd::IsTextureLoaded("Other.png"), 0);

    // Killing every handle on the shared image frees it; the others stay.
    TextureImage* shared = ImageOf(first);
    cmd::KillTexture(first);
    cmd::KillTexture(loaded[0]);
    // Read before the last kill, because the image is freed with its last record and the pointer
    // is dead from then on.
    EXPECT_EQ(shared->count, 1);
    cmd::KillTexture(loaded[1]);
    // 7 records less the 3 killed. The name still counts as loaded, since the images with a colour
    // key and the unshared one carry it too.
    EXPECT_EQ(cmd::GetTextureCount(), 4);
    EXPECT_EQ(cmd::IsTextureLoaded("Stone.png"), 1);
}

TEST_F(TextureTest, TheFileIsOpenedByTheNameAsWrittenAndAFailedLoadLeavesNothing) {
    WritePng("Mixed.PNG", Flat(4, 4, kRed));
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const std::uintptr_t texture = cmd::LoadTexture("Mixed.PNG", 0);
    EXPECT_NE(texture, 0u);
    // The key is lower case but the file on disk is not. Where file names are case sensitive,
    // opening the file by its key would fail, so the load must use the name as given.
    EXPECT_EQ(FileNameOf(texture), Lower(folder) + "/mixed.png");

    // Taken while one good texture is loaded, so a failed load that left a record behind would
    // show as a higher count.
    const std::int32_t records = cmd::GetTextureCount();
    for (const char* missing : {"Missing.png", "mixed.pngx", ""}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(cmd::LoadTexture(missing, 0), 0u);
        EXPECT_EQ(cmd::GetTextureCount(), records);
        EXPECT_EQ(cmd::IsTextureLoaded(missing), 0);
    }
    WritePng("broken.png", Flat(4, 4, kRed));
    // The bytes start with a proper PNG signature and then break off into text, so the file is
    // found and recognised, and the failure comes from decoding it.
    orv::test::WriteBytes(folder + "/broken.png", "\x89PNG\r\n\x1a\n not really");
    EXPECT_EQ(cmd::LoadTexture("broken.png", 0), 0u);
    // First and last are the same node: the image of Mixed.PNG is the only one on the list, and
    // the failed loads added none.
    EXPECT_EQ(TextureImages().first, TextureImages().last);
}

// The facade's 2D file loader, recording the levels and format of each call and refusing DXT5
// when asked; otherwise it hands the call to the real loader.
struct LoaderCall {
    std::uint32_t mipLevels;
    std::uint32_t format;
    // Lets EXPECT_EQ compare whole vectors of calls, and so their number and order too.
    bool operator==(const LoaderCall&) const = default;
};
// The loader is a plain function pointer that can carry no state of its own, so the recorder keeps
// its log and its switch in globals.
std::vector<LoaderCall> g_calls;
bool g_refuseDxt5 = false;
decltype(render::facade::D3DXFunctionTable::createTextureFromFile) g_realLoader = nullptr;

render::ResultCode RecordingLoader(render::facade::IMosk3DDevice9* device, const char* path, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                                   std::uint32_t format, std::uint32_t pool, std::uint32_t filter,
                                   std::uint32_t mipFilter, std::uint32_t colourKey, render::facade::ImageInfo* info,
                                   void* palette, render::facade::IMosk3DTexture9** texture) {
    // Recorded before the refusal, so that an attempt turned down is in the log as well.
    g_calls.push_back({mipLevels, format});
    if (g_refuseDxt5 && format == render::kD3D9FormatDxt5) return render::facade::kNotAvailable;
    return g_realLoader(device, path, width, height, mipLevels, usage, format, pool, filter, mipFilter, colourKey, info,
                        palette, texture);
}

TEST_F(TextureTest, FilesBecomeDxt5WithOneRetryUnlessDdsOrUncompressed) {
    WritePng("a.png", Flat(8, 8, kRed));
    orv::test::WriteBytes(folder + "/b.DDS", orv::test::DdsFile(orv::test::ImageOf(Flat(4, 4, kRed))));
    // A reference to the slot in the function table, not a copy of it: writing through it
    // redirects the loads that follow. The real loader must be saved first, because the recorder
    // calls it.
    auto& loader = render::facade::Facade().d3dx.createTextureFromFile;
    g_realLoader = loader;
    loader = &RecordingLoader;

    constexpr std::uint32_t kFull = platform::d3dx9::D3DX_DEFAULT;
    constexpr std::uint32_t kFileLevels = platform::d3dx9::D3DX_FROM_FILE;
    constexpr std::uint32_t kDxt5 = render::kD3D9FormatDxt5;
    constexpr std::uint32_t kOwn = render::kD3D9FormatUnknown;
    struct Case {
        const char* what;
        const char* file;
        std::int32_t flags;
        bool refuseDxt5;
        std::vector<LoaderCall> calls;
        bool compressed;
    };
    // The DDS case runs with DXT5 refused and still makes one call, which shows that DXT5 was not
    // asked for. Its extension is in capitals, so the check for DDS must ignore case.
    const Case cases[] = {
        {"an image file becomes DXT5 with a full chain", "a.png", 0, false, {{kFull, kDxt5}}, true},
        {"no compression keeps the file's format", "a.png", 0x100, false, {{kFull, kOwn}}, false},
        {"a refused DXT5 is tried once in the file's format", "a.png", 0, true, {{kFull, kDxt5}, {kFull, kOwn}}, false},
        {"a DDS file keeps its own format and levels", "b.DDS", 0, true, {{kFileLevels, kOwn}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        g_refuseDxt5 = c.refuseDxt5;
        const std::uintptr_t texture = cmd::LoadTexture((folder + "/" + c.file).c_str(), c.flags);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(g_calls, c.calls);
        const render::facade::IMosk3DBaseTexture9* device = ImageOf(texture)->deviceTexture;
        ASSERT_NE(device, nullptr);
        // BC3 is the engine's name for the DXT5 block format. After a refusal the texture must
        // really be uncompressed, not just requested that way.
        EXPECT_EQ(device->surface->description.format == render::kFormatBC3, c.compressed);
        // Needed between cases: three of them load a.png with the same key, and a live image would
        // be shared without any call to the loader.
        cmd::KillTexture(texture);
    }

    // Nothing is retried when the file's own format fails too.
    g_calls.clear();
    // With the refusal off, both failures come from the file that does not exist. The two calls
    // are the DXT5 attempt and the one in the file's own format.
    g_refuseDxt5 = false;
    EXPECT_EQ(cmd::LoadTexture((folder + "/none.png").c_str(), 0), 0u);
    EXPECT_EQ(g_calls.size(), 2u);
    loader = g_realLoader;
}

TEST_F(TextureTest, WidthAndHeightAreTheFilesOwnWhateverSizeTheDeviceTextureHas) {
    // The device texture is made with sides rounded up to powers of two; the commands answer the
    // size of the picture in the file.
    using orv::test::Gradient;
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        std::int32_t flags;
        std::int32_t width, height;
        std::uint32_t deviceWidth, deviceHeight;
    };
    // Each side is rounded up separately: 48 x 16 becomes 64 x 16, and 40 x 24 becomes 64 x 32.
    // The last case has nothing to round, so both sizes agree.
    const Case cases[] = {
        {"PNG, compressed", "wide.png", orv::test::PngFile(Gradient(48, 16)), 0, 48, 16, 64, 16},
        {"PNG, its own format", "odd.png", orv::test::PngFile(Gradient(40, 24)), 0x100, 40, 24, 64, 32},
        {"BMP", "odd.bmp", orv::test::BmpFile(Gradient(40, 24, false)), 0, 40, 24, 64, 32},
        {"DDS", "odd.dds", orv::test::DdsFile(orv::test::ImageOf(Gradient(40, 24))), 0, 40, 24, 64, 32},
        {"sides that are powers of two already", "even.png", orv::test::PngFile(Gradient(32, 8)), 0, 32, 8, 32, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.file;
        ASSERT_TRUE(orv::test::WriteBytes(path, c.bytes));
        const std::uintptr_t texture = cmd::LoadTexture(path.c_str(), c.flags);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(cmd::GetTextureWidth(texture), c.width);
        EXPECT_EQ(cmd::GetTextureHeight(texture), c.height);
        // Only the description of the device texture shows the rounded sides.
        const render::TextureDescription& device = ImageOf(texture)->deviceTexture->surface->description;
        EXPECT_EQ(device.width, c.deviceWidth);
        EXPECT_EQ(device.height, c.deviceHeight);
        // Reading the file again for every instance answers its size again.
        ASSERT_EQ(cmd::ReloadTextureForAllInstances(texture), 1);
        EXPECT_EQ(cmd::GetTextureWidth(texture), c.width);
        EXPECT_EQ(cmd::GetTextureHeight(texture), c.height);
        cmd::KillTexture(texture);
    }
}

TEST_F(TextureTest, TheTextureMatrixFollowsPositionRotationAndScale) {
    WritePng("m.png", Flat(4, 4, kRed));
    const std::string path = folder + "/m.png";
    struct Case {
        const char* what;
        void (*apply)(std::uintptr_t);
        float row0[2];
        float row1[2];
        float row2[2];
    };
    // The matrix maps surface coordinates to texture coordinates, so it applies the settings in
    // reverse sense: a position of 0.5 moves by -0.5, and a scale of 2 multiplies by 0.5. Each row
    // is the image of one input: u, v and the constant 1.
    const Case cases[] = {
        {"position", [](std::uintptr_t t) { cmd::PositionTexture(t, 0.5f, 0.25f); }, {1, 0}, {0, 1}, {-0.5f, -0.25f}},
        {"scale", [](std::uintptr_t t) { cmd::ScaleTexture(t, 2.0f, 4.0f); }, {0.5f, 0}, {0, 0.25f}, {0, 0}},
        {"rotation", [](std::uintptr_t t) { cmd::RotateTexture(t, 90.0f); }, {0, 1}, {-1, 0}, {0, 0}},
        {"rotation, scale and position together",
         [](std::uintptr_t t) {
             // The combined case fixes the order: rotate, then divide by the scale, then subtract
             // the position. The input (1, 0) turns to (0, 1), scales to (0, 0.25) and moves to
             // (-1, 0.25). Subtracting the position first would give a last row of (0, -0.25)
             // instead of (-1, 0).
             cmd::RotateTexture(t, 90.0f);
             cmd::ScaleTexture(t, 2.0f, 4.0f);
             cmd::PositionTexture(t, 1.0f, 0.0f);
         },
         {0, 0.25f},
         {-0.5f, 0},
         {-1, 0}},
        // A scale of 0 collapses the axis instead of filling the matrix with infinities.
        {"scale 0 on both axes", [](std::uintptr_t t) { cmd::ScaleTexture(t, 0.0f, 0.0f); }, {0, 0}, {0, 0}, {0, 0}},
        {"scale 0 on one axis", [](std::uintptr_t t) { cmd::ScaleTexture(t, 0.0f, 2.0f); }, {0, 0}, {0, 0.5f}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t texture = cmd::LoadTexture(path.c_str(), 0);
        ASSERT_NE(texture, 0u);
        // The setters change the record in place, so this reference shows their effect without
        // being fetched again.
        const TextureRecord& record = *Tex(texture)->record;
        EXPECT_EQ(record.mapping.mappingFlags & kMappingMatrixInForce, 0u);
        c.apply(texture);
        EXPECT_EQ(record.mapping.mappingFlags & kMappingMatrixInForce, kMappingMatrixInForce);
        // The offset sits in the third row, not the fourth, because Direct3D extends a two-part
        // texture coordinate with a 1 in third place.
        const float expected[4][4] = {
            {c.row0[0], c.row0[1], 0, 0}, {c.row1[0], c.row1[1], 0, 0}, {c.row2[0], c.row2[1], 1, 0}, {0, 0, 0, 1}};
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) {
                EXPECT_TRUE(std::isfinite(record.matrix(r, col)));
                EXPECT_NEAR(record.matrix(r, col), expected[r][col], 1e-6f) << "row " << r << " column " << col;
            }
        cmd::KillTexture(texture);
    }
    // The getters must answer the values as they were set. They cannot be worked back from the
    // matrix, where a scale of 0 has wiped out a whole axis.
    const std::uintptr_t texture = cmd::LoadTexture(path.c_str(), 0);
    cmd::ScaleTexture(texture, 0.0f, 3.0f);
    cmd::RotateTexture(texture, 30.0f);
    cmd::PositionTexture(texture, 0.5f, -1.5f);
    EXPECT_EQ(cmd::GetTextureScaleU(texture), 0.0f);
    EXPECT_EQ(cmd::GetTextureScaleV(texture), 3.0f);
    EXPECT_EQ(cmd::GetTextureRot(texture), 30.0f);
    EXPECT_EQ(cmd::GetTexturePosU(texture), 0.5f);
    EXPECT_EQ(cmd::GetTexturePosV(texture), -1.5f);
}

TEST_F(TextureTest, CopiesShareTheImageButNotTheMapping) {
    WritePng("c.png", Flat(4, 4, kRed));
    const std::string path = folder + "/c.png";
    // Flags, bias, blend and position are all moved off their defaults, so a copy that merely
    // started afresh would be caught.
    const std::uintptr_t first = cmd::LoadTexture(path.c_str(), 0x10);
    cmd::SetTextureMipBias(first, 0.5f);
    cmd::SetTextureBlend(first, 3);
    cmd::PositionTexture(first, 0.25f, 0.0f);
    const std::uintptr_t copy = cmd::CopyTexture(first);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(ImageOf(copy), ImageOf(first));
    EXPECT_EQ(ImageOf(first)->count, 2);
    // The copy is a record of its own with one handle on it. What the two share is the image,
    // whose count of 2 stands for the two records.
    EXPECT_EQ(Tex(copy)->record->count, 1);
    EXPECT_NE(cmd::GetTextureID(copy), cmd::GetTextureID(first));
    EXPECT_EQ(FileNameOf(copy), FileNameOf(first));
    EXPECT_EQ(cmd::GetTextureMipBias(copy), 0.5f);
    EXPECT_EQ(cmd::GetTextureBlend(copy), 3);
    EXPECT_EQ(cmd::GetTextureFlags(copy), 0x10);
    EXPECT_TRUE(CompareTextureRecords(*Tex(copy)->record, *Tex(first)->record));

    cmd::ScaleTexture(copy, 2.0f, 2.0f);
    // The original keeps the default scale of 1, so the copy's mapping is separate storage and not
    // a view of the same one.
    EXPECT_EQ(cmd::GetTextureScaleU(first), 1.0f);
    EXPECT_FALSE(CompareTextureRecords(*Tex(copy)->record, *Tex(first)->record));
}

TEST_F(TextureTest, RecordsCompareByImageMappingMipBiasAndTheirOwnCoordinateSet) {
    WritePng("k.png", Flat(4, 4, kRed));
    const std::string path = folder + "/k.png";
    struct Case {
        const char* what;
        void (*change)(std::uintptr_t first, std::uintptr_t second);
        bool equal;
    };
    // A bias explicitly set to 0 still differs from one that was never set. The number of the
    // coordinate set counts only once SetTextureUsesCoords has switched it on: the same change to
    // set 1 leaves the records equal in one case and not in the other.
    const Case cases[] = {
        {"two loads of one file", [](std::uintptr_t, std::uintptr_t) {}, true},
        {"blend", [](std::uintptr_t, std::uintptr_t b) { cmd::SetTextureBlend(b, 2); }, false},
        {"mip bias", [](std::uintptr_t, std::uintptr_t b) { cmd::SetTextureMipBias(b, 0.0f); }, false},
        {"the same position set on both",
         [](std::uintptr_t a, std::uintptr_t b) {
             cmd::PositionTexture(a, 0.5f, 0.5f);
             cmd::PositionTexture(b, 0.5f, 0.5f);
         },
         true},
        {"coordinate set while unused", [](std::uintptr_t, std::uintptr_t b) { cmd::SetTextureCoords(b, 1); }, true},
        {"coordinate set in use",
         [](std::uintptr_t a, std::uintptr_t b) {
             cmd::SetTextureUsesCoords(a, 1);
             cmd::SetTextureUsesCoords(b, 1);
             cmd::SetTextureCoords(b, 1);
         },
         false},
        // Floats compare by their bits in the mapping: -0 is not 0.
        {"position -0",
         [](std::uintptr_t a, std::uintptr_t b) {
             cmd::PositionTexture(a, 0.0f, 0.0f);
             cmd::PositionTexture(b, -0.0f, 0.0f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two loads of one path share the image but have separate records, so a difference can
        // only come from the change made by the case.
        const std::uintptr_t a = cmd::LoadTexture(path.c_str(), 0);
        const std::uintptr_t b = cmd::LoadTexture(path.c_str(), 0);
        c.change(a, b);
        EXPECT_EQ(CompareTextureRecords(*Tex(a)->record, *Tex(b)->record), c.equal);
        cmd::KillTexture(a);
        cmd::KillTexture(b);
    }
    // A texture file loaded again without sharing is another image.
    const std::uintptr_t a = cmd::LoadTexture(path.c_str(), 0);
    const std::uintptr_t b = cmd::LoadTexture(path.c_str(), 0x200);
    // The flags are made equal again, which leaves the separate image as the only difference
    // between the two.
    cmd::SetTextureFlags(b, 0);
    EXPECT_FALSE(CompareTextureRecords(*Tex(a)->record, *Tex(b)->record));
}

TEST_F(TextureTest, EveryRecordIsWalkedOnceWithANewHandleEach) {
    WritePng("w.png", Flat(4, 4, kRed));
    const std::string path = folder + "/w.png";
    EXPECT_EQ(cmd::GetFirstTexture(), 0u);
    EXPECT_EQ(cmd::GetLastTexture(), 0u);
    std::vector<std::int32_t> ids;
    // Only the ids are kept. The records live on through the handles made here, one each.
    for (int i = 0; i < 3; ++i) ids.push_back(cmd::GetTextureID(cmd::LoadTexture(path.c_str(), 0)));

    std::vector<std::int32_t> walked;
    for (std::uintptr_t t = cmd::GetFirstTexture(); t != 0;) {
        walked.push_back(cmd::GetTextureID(t));
        // The handle from the load and the one the walk has just made.
        EXPECT_EQ(Tex(t)->record->count, 2);
        // The neighbour is looked up from the current handle, so this has to come before the kill.
        // The kill releases the walk's handle and not the record, which its first handle still
        // holds.
        const std::uintptr_t next = cmd::GetNextTexture(t);
        cmd::KillTexture(t);
        t = next;
    }
    EXPECT_EQ(walked, ids);
    std::vector<std::int32_t> backwards;
    for (std::uintptr_t t = cmd::GetLastTexture(); t != 0;) {
        backwards.push_back(cmd::GetTextureID(t));
        const std::uintptr_t previous = cmd::GetPrevTexture(t);
        cmd::KillTexture(t);
        t = previous;
    }
    EXPECT_EQ(backwards, (std::vector<std::int32_t>{ids[2], ids[1], ids[0]}));
    // A count of 1 everywhere shows that both walks gave back every handle they were given.
    for (auto* node = TextureRecords().first; node != nullptr; node = node->next) EXPECT_EQ(node->owner->count, 1);
}

TEST_F(TextureTest, ReloadingReadsTheFileAgain) {
    const std::string path = WritePng("r.png", Flat(4, 4, kRed));
    const std::uintptr_t texture = cmd::LoadTexture(path.c_str(), 0x10);
    const std::uintptr_t other = cmd::LoadTexture(path.c_str(), 0x10);
    // The copy has a record of its own as well, so three records now hold the image, as the count
    // below confirms.
    const std::uintptr_t sameRecord = cmd::CopyTexture(texture);
    TextureRecord* oldRecord = Tex(texture)->record;
    TextureRecord* otherRecord = Tex(other)->record;
    TextureImage* oldImage = oldRecord->image;
    // Moves the scale off its default, so the return to 1 after the reload shows that the mapping
    // was not carried over.
    cmd::ScaleTexture(texture, 2.0f, 2.0f);
    ASSERT_EQ(oldImage->count, 3);

    // One handle: a new record with the default mapping over a new image; every other handle
    // keeps its record.
    WritePng("r.png", Flat(8, 2, kRed));
    // Only this handle moves to the new file. Its old record lets go of the image, whose count
    // drops from 3 to 2, and the other two handles still see the old picture, 4 texels wide.
    cmd::ReloadTexture(texture);
    TextureRecord* fresh = Tex(texture)->record;
    EXPECT_NE(fresh, oldRecord);
    EXPECT_NE(fresh->image, oldImage);
    EXPECT_EQ(cmd::GetTextureFlags(texture), 0x10);
    EXPECT_EQ(cmd::GetTextureScaleU(texture), 1.0f);
    EXPECT_EQ(cmd::GetTextureWidth(texture), 8);
    EXPECT_EQ(Tex(other)->record, otherRecord);
    EXPECT_EQ(oldImage->count, 2);
    EXPECT_EQ(cmd::GetTextureWidth(other), 4);
    EXPECT_EQ(cmd::GetTextureWidth(sameRecord), 4);

    // Every instance: the old shared image takes the new pixels in place.
    EXPECT_EQ(cmd::ReloadTextureForAllInstances(other), 1);
    EXPECT_EQ(cmd::GetTextureWidth(other), 8);
    EXPECT_EQ(cmd::GetTextureWidth(sameRecord), 8);
    EXPECT_NE(oldImage->deviceTexture, nullptr);

    // A file that is gone: the image has no device texture, and a single reload changes nothing.
    ASSERT_EQ(unlink(path.c_str()), 0);
    // The two reloads fail differently. This one answers 0 and leaves the image without a device
    // texture, though the image and its records remain. The reload of a single handle below keeps
    // the old record when the new load fails.
    EXPECT_EQ(cmd::ReloadTextureForAllInstances(other), 0);
    EXPECT_EQ(oldImage->deviceTexture, nullptr);
    cmd::ReloadTexture(texture);
    EXPECT_EQ(Tex(texture)->record, fresh);
}

}  // namespace
}  // namespace orv::geometry::test
