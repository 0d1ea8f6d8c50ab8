// BmpImage: the bytes of the files it writes, round trips, files of the image kit in both
// directions, surfaces, and the headers it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/images/readers/image_reader.h"
#include "platform/images/writers/image_writer.h"
#include "plugins/tolvane/bmp_image.h"
#include "tests/platform/d3d9/device/device_fixture.h"

namespace orv::tolvane::tests {
namespace {

namespace fs = std::filesystem;
namespace images = platform::images;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, so callers notice it through their size
    // checks.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    // The stream closes when the function returns, so the file is complete before a test loads it.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // memcpy because header fields sit at offsets such as 2 and 10, which are not multiples of 4.
    // The value is read in the machine's byte order, which matches the file on a little-endian
    // one. The caller makes sure that at + 4 bytes exist.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

class BmpTest : public ::testing::Test {
 protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("tolvane_bmp_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // A 5 x 3 image with a different colour in every pixel.
    static BmpImage Pattern() {
        BmpImage image;
        EXPECT_TRUE(image.Create(5, 3));
        // Red grows with x and green with y, so no two pixels match and a swapped row, column or
        // channel shows. The last pixel (4, 2) gets 160, 160, 6, so nothing overflows a byte.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.SetPixel(x, y, static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(80 * y),
                               static_cast<std::uint8_t>(x + y));
        return image;
    }

    fs::path folder_;
};

TEST_F(BmpTest, ThreeByOneSavesSixtySixBytes) {
    BmpImage image;
    ASSERT_TRUE(image.Create(3, 1));
    image.SetPixel(0, 0, 1, 2, 3);
    const std::string path = Path("three.bmp");
    ASSERT_TRUE(image.Save(path.c_str()));
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Three pixels take 9 bytes, and rows are padded to a multiple of 4, so 12; with the 54 header
    // bytes that makes 66.
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    struct Field {
        std::size_t at;
        std::uint32_t value;
    };
    // Word 26 covers two 16-bit fields: 1 plane in the low half and 0x18 = 24 bits per pixel in
    // the high half. Offset 34 holds the padded pixel bytes, 12, and offset 10 the start of the
    // pixels, 54.
    for (const Field& f : {Field{2, 66}, Field{10, 54}, Field{14, 40}, Field{18, 3}, Field{22, 1}, Field{26, 0x180001},
                           Field{30, 0}, Field{34, 12}, Field{38, 2800}, Field{42, 2800}, Field{46, 0}, Field{50, 0}})
        EXPECT_EQ(Word(bytes, f.at), f.value) << "at " << f.at;
    // The pixel as blue, green, red; then the row's 3 zero bytes.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end())),
              (std::vector<std::uint8_t>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BmpTest, SavedImagesLoadBackAndPixelAccessStaysInside) {
    const BmpImage image = Pattern();
    const std::string path = Path("pattern.bmp");
    ASSERT_TRUE(image.Save(path.c_str()));
    BmpImage back;
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.pixels(), image.pixels());

    // 7 is none of the expected channel values, so an output that was not written stands out.
    std::uint8_t r = 7, g = 7, b = 7;
    back.GetPixel(4, 2, &r, &g, &b);
    EXPECT_EQ(r, 160);
    EXPECT_EQ(g, 160);
    EXPECT_EQ(b, 6);
    // One step outside each of the four edges. GetPixel must leave its outputs alone, and the
    // comparison of all pixels after the loop shows that SetPixel wrote nothing.
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 3}}) {
        r = g = b = 7;
        back.GetPixel(x, y, &r, &g, &b);
        EXPECT_EQ(r, 7) << x << "," << y;
        back.SetPixel(x, y, 1, 1, 1);
    }
    EXPECT_EQ(back.pixels(), image.pixels());
    EXPECT_FALSE(back.Create(-1, 2));
    EXPECT_FALSE(back.Load(Path("missing.bmp").c_str()));
    // Save does not create folders on the way to its file.
    EXPECT_FALSE(image.Save(Path("no/such/folder.bmp").c_str()));
}

// The image kit keeps rows from the top; a BMP file of positive height holds them from the bottom,
// and BmpImage keeps the file's order, so kit row y is BmpImage row height - 1 - y.
TEST_F(BmpTest, FilesOfTheImageKitLoadAndSavedFilesReadThroughIt) {
    images::Image kit = images::MakeBgraImage(5, 3);
    std::vector<std::uint8_t>& level = kit.Level(0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The kit image has 4 bytes per pixel and no gap between rows: pixel (2, 1) starts at
            // (1 * 5 + 2) * 4 = 28.
            std::uint8_t* p = level.data() + (y * 5 + x) * 4;
            p[0] = static_cast<std::uint8_t>(x + y);  // blue
            p[1] = static_cast<std::uint8_t>(80 * y);
            p[2] = static_cast<std::uint8_t>(40 * x);
            p[3] = 255;
        }
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(images::EncodeImage(images::FileFormat::kBmp, kit, &bytes, &error)) << error;
    const std::string kitPath = Path("kit.bmp");
    WriteBytes(kitPath, bytes);
    BmpImage loaded;
    ASSERT_TRUE(loaded.Load(kitPath.c_str()));
    ASSERT_EQ(loaded.width(), 5);
    ASSERT_EQ(loaded.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            // With 3 rows, kit row 0 is BmpImage row 2 and kit row 2 is row 0.
            loaded.GetPixel(x, 2 - y, &r, &g, &b);
            const std::uint8_t* p = level.data() + (y * 5 + x) * 4;
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{p[2], p[1], p[0]})) << x << "," << y;
        }

    const std::string savedPath = Path("saved.bmp");
    ASSERT_TRUE(Pattern().Save(savedPath.c_str()));
    images::Image read;
    ASSERT_TRUE(images::ReadImage(ReadBytes(savedPath), &read, &error)) << error;
    ASSERT_EQ(read.info.width, 5);
    ASSERT_EQ(read.info.height, 3);
    // The other direction: BmpImage writes and the kit reads, so an error that Save and Load share
    // cannot hide as it could in a round trip.
    const BmpImage pattern = Pattern();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            pattern.GetPixel(x, 2 - y, &r, &g, &b);
            const std::uint8_t* p = read.Level(0, 0).data() + (y * 5 + x) * 4;
            EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{r, g, b})) << x << "," << y;
        }
}

TEST_F(BmpTest, HostileHeadersAreRefusedAndLeaveTheImage) {
    const std::string good = Path("good.bmp");
    ASSERT_TRUE(Pattern().Save(good.c_str()));
    const std::vector<std::uint8_t> valid = ReadBytes(good);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        // The bit count is a 16-bit field and the signature has two bytes, so those cases write 2
        // bytes and leave the neighbouring fields intact.
        int width;  // bytes written at `at`
    };
    // The valid file has 102 bytes: 54 of headers and 3 rows of 15 bytes padded to 16. Height 4
    // would need 54 + 64 = 118, and an offset of 58 would need 58 + 48 = 106, so both run past the
    // end. 0xFFFFFFFB is -5 and 0xFFFFFFFD is -3 as signed numbers. 0x4D43 is stored low byte
    // first as "CM", so just the first letter is wrong.
    const Case cases[] = {
        {"not BM", 0, 0x4D43, 2},
        {"short information header", 14, 12, 4},
        {"width 0", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFB, 4},
        {"negative height", 22, 0xFFFFFFFD, 4},
        {"32 bits", 28, 32, 2},
        {"8 bits", 28, 8, 2},
        {"compressed", 30, 1, 4},
        {"rows past the file", 22, 4, 4},
        {"huge size", 18, 0x7FFFFFFF, 4},
        {"pixel offset past the file", 10, 0x10000, 4},
        {"pixel offset inside the headers", 10, 20, 4},
        {"pixel offset leaving too few rows", 10, 58, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one changed field alone causes the refusal.
        std::vector<std::uint8_t> bytes = valid;
        std::memcpy(bytes.data() + c.at, &c.value, static_cast<std::size_t>(c.width));
        const std::string path = Path("hostile.bmp");
        WriteBytes(path, bytes);
        BmpImage image;
        // The image starts as 1 x 1 so that a failed Load which had already changed the size or
        // the pixels would show. Its 3 bytes also show that pixels() carries no row padding.
        ASSERT_TRUE(image.Create(1, 1));
        EXPECT_FALSE(image.Load(path.c_str()));
        EXPECT_EQ(image.width(), 1);
        EXPECT_EQ(image.pixels().size(), 3u);
    }
    // A file cut inside its last row.
    std::vector<std::uint8_t> cut(valid.begin(), valid.end() - 1);
    // The byte cut off is the padding of the last row, since 15 of its 16 bytes are colour. A file
    // that lacks nothing but padding is still refused.
    WriteBytes(Path("cut.bmp"), cut);
    BmpImage image;
    EXPECT_FALSE(image.Load(Path("cut.bmp").c_str()));
    // A correct signature with no headers behind it.
    WriteBytes(Path("tiny.bmp"), {'B', 'M'});
    EXPECT_FALSE(image.Load(Path("tiny.bmp").c_str()));
    // The pixels start where the header says.
    std::vector<std::uint8_t> moved(valid.begin(), valid.begin() + 54);
    // Six filler bytes push the pixels from 54 to 60. Had Load started at 54, the 0xAB bytes would
    // turn up as colours in the comparison below. The size field at offset 2 still says 102
    // although the file now has 108 bytes, and Load accepts that.
    moved.insert(moved.end(), 6, 0xAB);
    moved.insert(moved.end(), valid.begin() + 54, valid.end());
    const std::uint32_t offset = 60;
    std::memcpy(moved.data() + 10, &offset, 4);
    WriteBytes(Path("moved.bmp"), moved);
    ASSERT_TRUE(image.Load(Path("moved.bmp").c_str()));
    EXPECT_EQ(image.pixels(), Pattern().pixels());
}

using BmpSurfaceTest = platform::d3d9::tests::DeviceTest;

TEST_F(BmpSurfaceTest, SurfacesAreSavedAsBlueGreenRedRowsAndOnly32BitOnesAre) {
    namespace d3d9 = platform::d3d9;
    d3d9::Texture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(3, 2, 1, 0, d3d9::D3DFMT_X8R8G8B8, d3d9::D3DPOOL_MANAGED, &texture, nullptr),
              d3d9::D3D_OK);
    d3d9::Surface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), d3d9::D3D_OK);
    d3d9::LockedRect9 locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), d3d9::D3D_OK);
    // The six pixels are written as one run, which relies on the locked rows being exactly 3 * 4 =
    // 12 bytes apart. Pixel i gets red 10 * i, green 20 * i and blue 30 * i, so pixel 5 is 50,
    // 100, 150.
    for (std::uint32_t i = 0; i < 6; ++i) {
        const std::uint32_t pixel = 0xFF000000u | (10 * i) << 16 | (20 * i) << 8 | (30 * i);
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + i * 4, &pixel, 4);
    }
    ASSERT_EQ(surface->UnlockRect(), d3d9::D3D_OK);

    // This test runs on the device fixture, which does not provide the folder of BmpTest, so it
    // makes its own and removes it at the end.
    const fs::path folder = fs::temp_directory_path() / ("tolvane_surface_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "surface.bmp").string();
    BmpImage image;
    ASSERT_TRUE(image.SaveSurface(surface, path.c_str()));
    EXPECT_EQ(image.width(), 0);  // the image itself is left as it was
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Each row is 3 * 3 = 9 bytes, padded to 12.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(Word(bytes, 18), 3u);
    EXPECT_EQ(Word(bytes, 22), 2u);
    EXPECT_EQ(Word(bytes, 34), 24u);
    // Row 0 first: pixels 0, 1, 2 as blue, green, red, then 3 padding bytes; then row 1.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 66)),
              (std::vector<std::uint8_t>{0, 0, 0, 30, 20, 10, 60, 40, 20, 0, 0, 0}));
    // Row 1 starts at 54 + 12 = 66, its third pixel 6 bytes later, and red is the third byte of a
    // pixel: byte 74.
    EXPECT_EQ(bytes[66 + 2 * 3 + 2], 50);  // pixel 5 (x 2, y 1): its red
    // The lock was given back.
    ASSERT_EQ(surface->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY), d3d9::D3D_OK);
    surface->UnlockRect();
    // GetSurfaceLevel added a reference of its own, so surface and texture are each released
    // before the two pointers are used again.
    surface->Release();
    texture->Release();

    // A 16-bit surface is refused and nothing is written.
    ASSERT_EQ(device_->CreateTexture(3, 2, 1, 0, d3d9::D3DFMT_R5G6B5, d3d9::D3DPOOL_MANAGED, &texture, nullptr),
              d3d9::D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), d3d9::D3D_OK);
    // A name that nothing has written before, so the file can exist afterwards just if the refused
    // call created it.
    const std::string refused = (folder / "refused.bmp").string();
    EXPECT_FALSE(image.SaveSurface(surface, refused.c_str()));
    EXPECT_FALSE(fs::exists(refused));
    surface->Release();
    texture->Release();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace orv::tolvane::tests
