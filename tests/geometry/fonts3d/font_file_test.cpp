// The 3D font file: the writer and reader on bytes, crafted files, and saving and loading files
// through the run's temp folder.

#include "geometry/fonts3d/font_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "geometry/fonts3d/font_file_io.h"
#include "host/app/state/instance_folder.h"
#include "tests/geometry/fonts3d/font3d_files.h"

namespace orv::geometry {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before the caller's next step. An existing file is replaced.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Overwrites four bytes in place, lowest byte first: 0x1234 becomes 34 12 00 00. The string must
// already reach past them, since it is not grown.
void Put32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Turns the metrics into bytes so that one comparison covers all that the encoder writes.
std::string Block(const Font3DMetrics& m) {
    std::string out;
    EncodeFont3DMetrics(m, out);
    return out;
}

// A private temp root for the run's temp folder, and a work folder for font files.
class FontFiles : public ::testing::Test {
 protected:
    static void SetUpTestSuite() {
        // Has to be a writable array, because mkdtemp replaces the X characters in place with the
        // name it chose.
        char pattern[] = "/tmp/orv-fonts3d-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        ASSERT_TRUE(host::CreateInstanceFolder(appFolder_));
    }
    static void TearDownTestSuite() {
        // The run's folders lie under the root, so they are removed through the host first and the
        // root is deleted after them.
        host::RemoveInstanceFolders();
        fs::remove_all(root_);
    }
    void SetUp() override {
        // Each test gets a folder named after itself, so tests that count the files in their
        // folder do not see those of another.
        work = fs::path(root_) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(work);
    }
    // Counts regular files at any depth; the folders themselves do not count.
    static int TempFileCount() {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(appFolder_))
            if (entry.is_regular_file()) ++count;
        return count;
    }
    fs::path work;
    // Static because the suite's setup fills them once and all tests share them.
    static std::string root_, appFolder_;
};
std::string FontFiles::root_;
std::string FontFiles::appFolder_;

TEST_F(FontFiles, SaveThenLoadGivesTheSameFontAndItsImageInANewTempFile) {
    const Font3DFileFields saved = test::SampleFont3DFields();
    const std::string image = test::GlyphGridPng(8, 8, 16);
    Write(work / "glyphs.png", image);
    // The last argument selects the form: false writes the complete font file, true only the glyph
    // image.
    ASSERT_TRUE(SaveFont3DFile(saved, (work / "glyphs.png").string(), (work / "font.fnt").string(), false));
    const std::string bytes = Read(work / "font.fnt");
    EXPECT_EQ(bytes.substr(0, 4), "TNRX");
    // Saving adds nothing of its own: the file equals what the writer returns for the same fields
    // and image.
    EXPECT_EQ(bytes, WriteFont3DFileBytes(saved, image));

    Font3DFileFields loaded;
    std::string temp, error;
    ASSERT_TRUE(LoadFont3DFileImage((work / "font.fnt").string(), loaded, temp, error)) << error;
    EXPECT_EQ(Block(*loaded.metrics), Block(*saved.metrics));
    EXPECT_EQ(loaded.face, "Liberation Sans");
    EXPECT_EQ(loaded.imageType, "png");
    EXPECT_EQ(loaded.pointSize, 12);
    EXPECT_EQ(loaded.style, 1);
    EXPECT_EQ(loaded.colour, 0x00FF8040u);
    // The temp file lies two levels down, in a folder inside the run's folder.
    EXPECT_EQ(fs::path(temp).parent_path().parent_path(), fs::path(appFolder_));
    EXPECT_EQ(fs::path(temp).extension(), ".png");
    EXPECT_EQ(Read(temp), image);
    fs::copy_file(temp, fs::path(ORV_SCREENSHOT_DIR) / "font3d_file_glyphs.png", fs::copy_options::overwrite_existing);
    // After a successful load the temp file belongs to the caller, who has to delete it.
    fs::remove(temp);

    // Image only: the file is the glyph image itself.
    ASSERT_TRUE(SaveFont3DFile(saved, (work / "glyphs.png").string(), (work / "image.png").string(), true));
    EXPECT_EQ(Read(work / "image.png"), image);
}

TEST_F(FontFiles, AFailedSaveLeavesTheOldFile) {
    const Font3DFileFields fields = test::SampleFont3DFields();
    Write(work / "old.fnt", "old contents");
    Write(work / "empty.png", "");
    // Four ways to fail: no image path, an image that does not exist, an empty image, and, further
    // down, a target folder that does not exist. The first three aim at the existing file, which
    // must keep its contents.
    EXPECT_FALSE(SaveFont3DFile(fields, "", (work / "old.fnt").string(), false));
    EXPECT_FALSE(SaveFont3DFile(fields, (work / "missing.png").string(), (work / "old.fnt").string(), false));
    EXPECT_FALSE(SaveFont3DFile(fields, (work / "empty.png").string(), (work / "old.fnt").string(), false));
    Write(work / "glyphs.png", "image");
    EXPECT_FALSE(SaveFont3DFile(fields, (work / "glyphs.png").string(), (work / "no" / "such.fnt").string(), false));
    EXPECT_EQ(Read(work / "old.fnt"), "old contents");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work)) ++files;
    EXPECT_EQ(files, 3);  // no temp file left beside the target
}

TEST_F(FontFiles, CraftedFilesAreRefusedOrLoadedWithoutAFault) {
    const std::string good = test::SampleFont3DFile();
    // The image is the last part of the file, so its offset is the file size less the image size.
    const std::size_t imageAt = good.size() - test::GlyphGridPng(8, 8, 16).size();
    // A header of 16 bytes, 4 for "png" with its terminator and 16 for the face with its own: the
    // strings end at byte 36.
    const std::size_t stringsEnd = 16 + 4 + 16;  // "png\0" "Liberation Sans\0"
    // The writer stores the type as it is given, which makes it possible to build files that only
    // the reader refuses.
    auto withType = [&](const std::string& type) {
        Font3DFileFields fields = test::SampleFont3DFields();
        fields.imageType = type;
        return WriteFont3DFileBytes(fields, "image");
    };
    // Applies the edit to a copy, so the cases do not affect each other.
    auto edited = [&](auto edit) {
        std::string bytes = good;
        edit(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The header holds the image offset in the four bytes at 12. Several cases change only that
    // number, so that it points into the header, the strings or the metric block, or to the end of
    // the file.
    const Case cases[] = {
        {"good", good, true},
        {"cut by one byte", good.substr(0, good.size() - 1), false},
        {"padded by one byte", good + '\0', false},
        {"wrong magic", edited([](std::string& b) { b[3] = 'Y'; }), false},
        {"shorter than a header", good.substr(0, 15), false},
        {"image type ../x", withType("../x"), false},
        {"image type PNG/", withType("PNG/"), false},
        {"image type PNG", withType("PNG"), false},
        {"image type empty", withType(""), false},
        {"image type too long", withType("abcdefghi"), false},
        {"image type jpg", withType("jpg"), true},
        {"no image data", edited([&](std::string& b) { Put32(b, 12, static_cast<std::uint32_t>(b.size())); }), false},
        {"image offset inside the header", edited([](std::string& b) { Put32(b, 12, 4); }), false},
        {"strings past the image offset",
         edited([&](std::string& b) { Put32(b, 12, static_cast<std::uint32_t>(stringsEnd - 1)); }), false},
        {"metric block past the image offset",
         edited([&](std::string& b) { Put32(b, 12, static_cast<std::uint32_t>(imageAt - 1)); }), false},
        {"unterminated face",
         edited([&](std::string& b) { b.replace(16, imageAt - 16, std::string(imageAt - 16, 'a')); }), false},
        {"zero pitches", edited([&](std::string& b) {
             // Twelve more bytes lie between the strings and the metric block, which puts the
             // block at byte 48.
             const std::size_t block = stringsEnd + 12;
             // Clears 18 bytes, nine fields of 16 bits. Such a file is valid and must load without
             // dividing by the zero pitch.
             for (std::size_t at = 2560; at < 2578; ++at) b[block + at] = 0;  // pitches to cells per row
         }),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = TempFileCount();
        Write(work / "crafted.fnt", c.bytes);
        Font3DFileFields fields;
        std::string temp, error;
        const bool loaded = LoadFont3DFileImage((work / "crafted.fnt").string(), fields, temp, error);
        EXPECT_EQ(loaded, c.loads) << error;
        if (loaded) {
            // The temp file must equal the tail of the font file. Taking the length from the temp
            // file lets the same check serve both the PNG and the short "image" payload.
            EXPECT_EQ(Read(temp), c.bytes.substr(c.bytes.size() - Read(temp).size()));
            fs::remove(temp);
        } else {
            // A refusal must give a reason and must not hand out a path, since the caller would
            // take that as a file to delete.
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(temp.empty());
        }
        EXPECT_EQ(TempFileCount(), before);
    }
}

TEST_F(FontFiles, DerivedFieldsAreRecomputedNotTakenFromTheFile) {
    std::string bytes = test::SampleFont3DFile();
    const std::size_t block = 16 + 4 + 16 + 12;
    // Puts wrong values into the fields that can be worked out from the others; if the reader
    // trusted them, the pitch would come back as 119 instead of 16.
    for (std::size_t at : {2560u, 2562u, 2576u}) bytes[block + at] = 0x77;  // pitches, cells per row
    std::string error;
    Font3DFileFields fields;
    std::size_t imageAt = 0;
    ASSERT_TRUE(ParseFont3DFile(bytes, fields, imageAt, error)) << error;
    // 14 for the width and 2 for the trim make 16, and a texture of 128 then holds 8 cells per
    // row.
    EXPECT_EQ(fields.metrics->cellPitchX, 16);
    EXPECT_EQ(fields.metrics->cellPitchY, 16);
    EXPECT_EQ(fields.metrics->cellsPerRow, 8);

    // Zero pitches from a file: cells per row 0, laid out as one per row.
    for (std::size_t at = 2564; at < 2576; ++at) bytes[block + at] = 0;
    ASSERT_TRUE(ParseFont3DFile(bytes, fields, imageAt, error)) << error;
    EXPECT_EQ(fields.metrics->cellsPerRow, 0);
    EXPECT_EQ(Font3DLayoutCellsPerRow(*fields.metrics), 1);
    // 'A' maps to cell 3, whose own width of 9 does not depend on the cleared font width; 'B' adds
    // no width.
    EXPECT_EQ(GetFont3DTextWidth(*fields.metrics, "AB"), 9 + 1);  // cell 3's own width, then kerning 1
}

}  // namespace
}  // namespace orv::geometry
