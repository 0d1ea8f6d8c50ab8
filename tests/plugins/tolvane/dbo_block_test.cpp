// The DBO exports of Tolvane.so, called by their decorated names: objects to blocks and back,
// through files, blocks written by hand from the format's tables, and blocks refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugins/tolvane/dbo_fixtures.h"
#include "tests/plugins/tolvane/tolvane_library.h"
#include "tests/support/system/memory_limit.h"

namespace orv::tolvane::tests {
namespace {

namespace fs = std::filesystem;

// Every call goes through the one TolvaneLibrary that Get() returns, so state the plug-in keeps
// between calls carries over from one helper to the next.
const TolvaneLibrary& Lib() { return TolvaneLibrary::Get(); }

// The object's block, written by the plug-in.
std::vector<std::uint8_t> ToBlock(sObject* object) {
    // The plug-in hands the block back as an integer address plus a size, and the caller releases
    // it with std::free. The bytes are copied into a vector first, so tests need not manage that
    // memory.
    std::uintptr_t block = 0;
    DWORD size = 0;
    EXPECT_TRUE(Lib().DBOConvertObjectToBlock(object, &block, &size));
    // EXPECT_TRUE does not stop the function, so a refused object gets this far with block still 0
    // and yields an empty vector instead of a read from address 0.
    if (block == 0) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
    std::vector<std::uint8_t> copy(bytes, bytes + size);
    std::free(reinterpret_cast<void*>(block));
    return copy;
}

// The object the plug-in reads from `bytes` (null when it refuses them).
ObjectPtr FromBlock(const std::vector<std::uint8_t>& bytes, std::size_t size) {
    // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past them.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size == 0 ? 1 : size]);
    // `size` must not exceed bytes.size(), since this copy reads that many bytes from the vector.
    // The cut test passes smaller sizes to present a truncated block.
    std::memcpy(copy.get(), bytes.data(), size);
    sObject* object = nullptr;
    const bool read =
        Lib().DBOConvertBlockToObject(reinterpret_cast<std::uintptr_t>(copy.get()), static_cast<DWORD>(size), &object);
    // The answer and the out pointer must agree: true with an object, false with the pointer still
    // null. Because this is checked on every read, the tests can look at the returned pointer
    // alone.
    EXPECT_EQ(read, object != nullptr);
    // `copy` is freed on return while the object lives on, so the object must own all its data. A
    // pointer kept into the block would dangle as soon as a test looked at it.
    return ObjectPtr(object);
}
ObjectPtr FromBlock(const std::vector<std::uint8_t>& bytes) { return FromBlock(bytes, bytes.size()); }

// Gives each test a folder of its own and removes it afterwards. Tests may therefore count the
// files in it or expect a name to be absent.
class DboTest : public ::testing::Test {
 protected:
    void SetUp() override {
        // The process id and the test's name together keep parallel runs and neighbouring tests
        // out of each other's folders.
        folder_ = fs::temp_directory_path() / ("tolvane_dbo_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Callers store the result in a non-const std::string, because the exports take a mutable
    // char* and only a non-const string's data() gives one.
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(DboTest, ObjectToBlockToObjectKeepsEveryField) {
    ObjectPtr object = MakeSampleObject();
    const std::vector<std::uint8_t> block = ToBlock(object.get());
    ASSERT_GT(block.size(), 24u);
    // The start: magic, version 1062, two reserved words, then chunk 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 4, 8), "MAGICDBO");
    // Offsets: magic length at 0, magic at 4, version at 12, reserved words at 16 and 20, chunk
    // 1's code at 24. Sixteen bytes from offset 12 therefore put the version in words[0] and the
    // chunk code in words[3].
    std::uint32_t words[4];
    std::memcpy(words, block.data() + 12, 16);
    EXPECT_EQ(words[0], 1062u);
    EXPECT_EQ(words[3], 1u);
    ObjectPtr back = FromBlock(block);
    ASSERT_NE(back, nullptr);
    ExpectSameObject(*object, *back);
    // Records made by the reader carry the host's initial values where the format says nothing.
    EXPECT_EQ(back->rootFrame->matrix2.m[3][3], 1.0f);
    DWORD two = 0;
    // The array is indexed from record offset 24, so offset 92 is byte 92 - 24 = 68 of it. The
    // value is copied out with memcpy because the array holds raw bytes, not DWORDs.
    std::memcpy(&two, back->state24 + (92 - 24), 4);
    EXPECT_EQ(two, 2u);
    // Reading leaves the child's parent link null, so code that walks a loaded tree cannot rely on
    // it to climb back up.
    EXPECT_EQ(back->rootFrame->firstChild->parent, nullptr);
}

TEST_F(DboTest, SavedFilesLoadBackAndBlockFilesKeepTheirBytes) {
    ObjectPtr object = MakeSampleObject();
    std::string path = Path("sample.dbo");
    // SaveDBOEx answers with a number, not a bool: 1 is success, -2 a refused object and -3 a file
    // that could not be made. A plain truth test would take the negative codes for success.
    ASSERT_EQ(Lib().SaveDBOEx(path.data(), object.get()), 1);
    sObject* loaded = nullptr;
    ASSERT_EQ(Lib().LoadDBOEx(path.data(), &loaded), 1);
    // Ownership is taken before the comparison, so the loaded object is released even when a check
    // fails.
    ObjectPtr owned(loaded);
    ExpectSameObject(*object, *loaded);

    // Block files: saved over an existing file, loaded with their size.
    const std::vector<std::uint8_t> block = ToBlock(object.get());
    // The 13 bytes of older text are there to be replaced. If saving appended to the file, the
    // size check after loading would be off by 13.
    std::string copy = Path("copy.dbo");
    { std::ofstream(copy) << "an older file"; }
    ASSERT_TRUE(Lib().DBOSaveBlockFile(copy.data(), reinterpret_cast<std::uintptr_t>(block.data()),
                                       static_cast<DWORD>(block.size())));
    std::uintptr_t read = 0;
    DWORD size = 0;
    ASSERT_TRUE(Lib().DBOLoadBlockFile(copy.data(), &read, &size));
    // This must be an ASSERT: the memcmp below reads `size` bytes from both buffers and would run
    // past the shorter one if the sizes differed.
    ASSERT_EQ(size, block.size());
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(read), block.data(), size), 0);
    std::free(reinterpret_cast<void*>(read));
    // Only the two files: no temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);

    // A file that cannot be made leaves nothing and says so.
    std::string nowhere = Path("missing/x.dbo");
    // The folder "missing" was never created, so opening a file inside it fails whatever the
    // object holds.
    EXPECT_EQ(Lib().SaveDBOEx(nowhere.data(), object.get()), -3);
    EXPECT_FALSE(Lib().DBOSaveBlockFile(nowhere.data(), reinterpret_cast<std::uintptr_t>(block.data()), 4));
}

TEST_F(DboTest, LoadReportsMissingFilesAndOtherText) {
    std::string missing = Path("none.dbo");
    sObject* object = nullptr;
    // LoadDBOEx tells the two failures apart: -1 when there is no file to read, -2 when the file
    // is there but its content is not a DBO block.
    EXPECT_EQ(Lib().LoadDBOEx(missing.data(), &object), -1);
    std::string text = Path("text.dbo");
    { std::ofstream(text) << "this is not a DBO file at all, only some words"; }
    EXPECT_EQ(Lib().LoadDBOEx(text.data(), &object), -2);
    // Neither failed load may have stored anything, since the pointer was null before the first of
    // them.
    EXPECT_EQ(object, nullptr);
    std::uintptr_t block = 0;
    DWORD size = 0;
    EXPECT_FALSE(Lib().DBOLoadBlockFile(missing.data(), &block, &size));
}

// A block written from the format's tables: one frame with a mesh of two vertices, an animation
// set with one animation, and custom data.
BlockWriter HandBlock(std::uint32_t version = 1062, const char* magic = "MAGICDBO") {
    // Nesting has to balance: Open and Close frame a chunk that holds a list, and End finishes a
    // list or a record within it. Tests change only the version and the magic, so the rest of the
    // block stays valid whatever they pass.
    BlockWriter w;
    w.Start(version, magic);
    w.Open(1);
    w.StringChunk(101, "Hand");
    // 64 bytes are 16 floats, and element [r][c] receives the value 4 * r + c. The reading test
    // checks m[2][1], which is 4 * 2 + 1 = 9.
    w.Header(102, 64);
    for (int i = 0; i < 16; ++i) w.Float(static_cast<float>(i));
    w.Open(103);
    // Vertex size 12 and count 2 must come before the vertex bytes and agree with them: 12 * 2 =
    // 24, the size given to chunk 115. The index count is 0, so no index chunk follows.
    w.DwordChunk(111, 0x002).DwordChunk(112, 12).DwordChunk(113, 2).DwordChunk(114, 0);
    w.DwordChunk(138, 0);
    w.Header(115, 24);
    // Float i holds i * 0.5, so the third one, at byte 8 of the vertex data, is 1.0.
    for (int i = 0; i < 6; ++i) w.Float(static_cast<float>(i) * 0.5f);
    w.DwordChunk(117, 4).DwordChunk(118, 0).DwordChunk(119, 2);
    // A count of 0 is paired with an empty list, which needs just one End because there is no
    // record to finish.
    w.DwordChunk(121, 0).Open(122).End().Close();
    w.Header(125, 1).Bytes("\x07", 1);  // any non-zero byte is true
    // The first End finishes the single texture record and the second finishes the list, matching
    // the count of 1 in chunk 127. Only one setting is written, which lets the reading test see
    // that the others keep their initial values.
    w.DwordChunk(127, 1).Open(128).StringChunk(141, "stone.png").DwordChunk(143, 9).End().End().Close();
    w.DwordChunk(124, 0).Open(139).End().Close();
    w.StringChunk(154, "fx");
    w.DwordChunk(166, 66);
    w.End();
    w.Close();
    // Both chunks hold an empty list. An empty list makes no frame, so firstChild is expected to
    // stay null.
    w.Open(104).End().Close();
    w.Open(105).End().Close();
    w.Header(106, 12).Float(1).Float(2).Float(3);
    w.End();
    w.Close();
    w.Open(2);
    w.StringChunk(201, "run").DwordChunk(202, 7);
    w.Open(203);
    // One key of 28 bytes, so chunk 212's count of 1 matches chunk 213's size. Filling every byte
    // with 0x2A lets the test check the last one, index 27.
    w.StringChunk(211, "spine").DwordChunk(212, 1).Header(213, 28);
    for (int i = 0; i < 28; ++i) w.Bytes("\x2A", 1);
    // Chunk 402 comes before 401 despite its number: it gives the count, 2, and the array of 2 * 4
    // = 8 bytes follows it.
    w.DwordChunk(400, 0).DwordChunk(402, 2).Header(401, 8).Dword(5).Dword(6);
    // Zero rows of zero matrices with an empty table is valid. Rows without matrices are not, as
    // the end of HostileBlocksAreRefused shows.
    w.DwordChunk(403, 0).DwordChunk(404, 0).Header(405, 0);
    w.End();
    w.Close();
    w.End();
    w.Close();
    // The payload opens with its own length word, so the chunk size is 4 + 3 = 7 while the
    // object's customDataSize becomes 3.
    w.Header(406, 7).Dword(3).Bytes("abc", 3);
    w.End();
    return w;
}

TEST_F(DboTest, HandWrittenBlockReads) {
    ObjectPtr object = FromBlock(HandBlock().bytes());
    ASSERT_NE(object, nullptr);
    const sFrame* frame = object->rootFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->name, "Hand");
    EXPECT_EQ(frame->matrix.m[2][1], 9.0f);
    EXPECT_EQ(frame->vector1.z, 3.0f);
    EXPECT_EQ(frame->firstChild, nullptr);
    const sMesh* mesh = frame->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->fvf, 2u);
    ASSERT_EQ(mesh->vertexCount, 2u);
    float third = 0;
    std::memcpy(&third, mesh->vertexData + 8, 4);
    EXPECT_EQ(third, 1.0f);
    // With an index count of 0 no array is made, so the pointer stays null rather than pointing at
    // an empty allocation.
    EXPECT_EQ(mesh->indexData, nullptr);
    EXPECT_EQ(mesh->drawValues[2], 2u);
    EXPECT_EQ(mesh->flagA, 1);
    ASSERT_EQ(mesh->textureCount, 1u);
    EXPECT_STREQ(mesh->textures[0].name, "stone.png");
    EXPECT_EQ(mesh->textures[0].settings[1], 9u);
    EXPECT_EQ(mesh->textures[0].settings[6], 2u);  // initial value kept
    EXPECT_EQ(mesh->textFlag, 1u);
    EXPECT_STREQ(mesh->text, "fx");
    EXPECT_EQ(mesh->value5, 66u);
    EXPECT_EQ(mesh->value1, 2u);  // initial value kept
    const DboAnimationSetRecord* set = object->animationSet;
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->name, "run");
    EXPECT_EQ(set->value, 7u);
    const DboAnimationRecord* animation = set->firstAnimation;
    ASSERT_NE(animation, nullptr);
    EXPECT_STREQ(animation->name, "spine");
    EXPECT_EQ(animation->keyLists[0][27], 0x2A);
    EXPECT_EQ(animation->extraFlag, 0u);
    ASSERT_EQ(animation->extraCount, 2u);
    EXPECT_EQ(animation->extraValues[1], 6u);
    EXPECT_EQ(animation->value264, 1u);
    EXPECT_EQ(animation->next, nullptr);
    ASSERT_EQ(object->customDataSize, 3u);
    EXPECT_EQ(std::memcmp(object->customData, "abc", 3), 0);
}

TEST_F(DboTest, MagicIsComparedWithoutCaseAndOnlyAtLengthEight) {
    EXPECT_NE(FromBlock(HandBlock(1062, "magicdbo").bytes()), nullptr);
    EXPECT_NE(FromBlock(HandBlock(1062, "MagicDbo").bytes()), nullptr);
    EXPECT_EQ(FromBlock(HandBlock(1062, "MAGICDBX").bytes()), nullptr);
    // The first eight characters match, so this one is refused for its length of 9.
    EXPECT_EQ(FromBlock(HandBlock(1062, "MAGICDBO!").bytes()), nullptr);
    // A huge magic length is refused before anything is copied.
    BlockWriter w;
    // The length word claims 4294967280 bytes while 8 follow. It has to be checked against what
    // remains of the block before it is used as a size.
    w.Dword(0xFFFFFFF0u).Bytes("MAGICDBO", 8);
    EXPECT_EQ(FromBlock(w.bytes()), nullptr);
}

TEST_F(DboTest, LongNamesAreCutTo255Characters) {
    BlockWriter w;
    // 300 characters, of which the last is a z. Keeping the first 255 gives only n's, so a cut
    // from the wrong end would show up as a z in the name.
    w.Start().Open(1).StringChunk(101, std::string(299, 'n') + "z").End().Close();
    // Custom data of length 0 still carries its length word, hence a chunk size of 4.
    w.Open(2).End().Close().Header(406, 4).Dword(0).End();
    ObjectPtr read = FromBlock(w.bytes());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->rootFrame->name), std::string(255, 'n'));
    // A string of length 0 leaves the name as it was (empty for a new frame).
    BlockWriter empty;
    // This block stops right after chunk 2, with neither chunk 406 nor a final End, which the
    // reader accepts as an object without custom data.
    empty.Start().Open(1).StringChunk(101, "").End().Close().Open(2).End().Close();
    read = FromBlock(empty.bytes());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->rootFrame->name, "");
}

TEST_F(DboTest, UnknownChunksAreSkippedInEveryList) {
    // An unknown chunk of 5 bytes placed in the frame, mesh, texture, animation set and animation.
    auto unknown = [](BlockWriter& w) { w.Header(9999, 5).Bytes("\x01\x02\x03\x04\x05", 5); };
    // The odd size of 5 matters: a reader that rounded chunk sizes up, or assumed 4-byte payloads,
    // would lose its place and miss the names that follow.
    BlockWriter w;
    w.Start().Open(1);
    unknown(w);
    w.StringChunk(101, "f").Open(103);
    unknown(w);
    w.DwordChunk(111, 2).DwordChunk(127, 1).Open(128);
    unknown(w);
    // From the inside out: End for the texture, End and Close for its list, End and Close for the
    // mesh, End and Close for the frame.
    w.StringChunk(141, "t").End().End().Close().End().Close().End().Close();
    w.Open(2);
    unknown(w);
    w.StringChunk(201, "s").Open(203);
    unknown(w);
    w.StringChunk(211, "a").End().Close().End().Close();
    unknown(w);  // in the custom data's list
    w.Header(406, 6).Dword(2).Bytes("ok", 2).End();
    ObjectPtr object = FromBlock(w.bytes());
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->rootFrame->name, "f");
    EXPECT_STREQ(object->rootFrame->mesh->textures[0].name, "t");
    EXPECT_STREQ(object->animationSet->firstAnimation->name, "a");
    ASSERT_EQ(object->customDataSize, 2u);
    EXPECT_EQ(std::memcmp(object->customData, "ok", 2), 0);
}

TEST_F(DboTest, SubFramesFollowChunk138BeforeTheVertices) {
    ObjectPtr object = MakeSampleObject();
    sMesh* mesh = object->rootFrame->mesh;
    // Count and array are set together, because the writer refuses a count whose array is null.
    mesh->subFrameCount = 3;
    mesh->subFrames = static_cast<sFrame*>(std::calloc(3, sizeof(sFrame)));
    for (int i = 0; i < 3; ++i) {
        InitFrame(&mesh->subFrames[i]);
        SetName(mesh->subFrames[i].name, "sub" + std::to_string(i));
    }
    const std::vector<std::uint8_t> block = ToBlock(object.get());
    // Find chunk 138: size 4, count 3, then three frame lists (each starting with chunk 101), and
    // chunk 115 only after them.
    std::size_t at = 0;
    // Chunks follow strings of odd lengths and so sit at any offset, which is why the search moves
    // byte by byte and copies with memcpy. Matching code, size and count together makes a chance
    // hit on other data unlikely.
    for (; at + 12 <= block.size(); ++at) {
        std::uint32_t header[3];
        std::memcpy(header, block.data() + at, 12);
        if (header[0] == 138 && header[1] == 4 && header[2] == 3) break;
    }
    ASSERT_LT(at + 12, block.size());
    std::uint32_t next[2];
    std::memcpy(next, block.data() + at + 12, 8);
    // The sub-frames start right after the 12 bytes of chunk 138, with no enclosing chunk. A
    // reader can find them only by taking the count and reading that many lists.
    EXPECT_EQ(next[0], 101u);
    // The text starts at chunk 138, so matches earlier in the block are ignored and both positions
    // below are measured from the same place.
    const std::string text(block.begin() + static_cast<std::ptrdiff_t>(at), block.end());
    const std::size_t sub2 = text.find("sub2");
    std::uint32_t code115 = 115;
    // Looks for code 115 followed by size 0x60, the 96 vertex bytes of the sample mesh. The
    // explicit lengths of 4 keep the zero bytes, at which a plain C string would end.
    const std::size_t vertices =
        text.find(std::string(reinterpret_cast<const char*>(&code115), 4) + std::string("\x60\0\0\0", 4));
    ASSERT_NE(sub2, std::string::npos);
    EXPECT_LT(sub2, vertices);
    ObjectPtr back = FromBlock(block);
    ASSERT_NE(back, nullptr);
    ExpectSameObject(*object, *back);
    ASSERT_EQ(back->rootFrame->mesh->subFrameCount, 3u);
    EXPECT_STREQ(back->rootFrame->mesh->subFrames[2].name, "sub2");
}

TEST_F(DboTest, VersionOneCarriesTheCustomDataAsTheChunkPayload) {
    BlockWriter w;
    w.Start(1).Open(1).End().Close().Open(2).End().Close();
    // The chunk number is 77 rather than 406, and there is no length word: with version 1 all 6
    // payload bytes are the custom data. Under version 1062 the first four bytes would be read as
    // a length.
    w.Header(77, 6).Bytes("custom", 6);
    ObjectPtr object = FromBlock(w.bytes());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->rootFrame, nullptr);
    EXPECT_EQ(object->animationSet, nullptr);
    ASSERT_EQ(object->customDataSize, 6u);
    EXPECT_EQ(std::memcmp(object->customData, "custom", 6), 0);
}

TEST_F(DboTest, MatrixTableOfTwoRowsOfThreeReadsBack) {
    ObjectPtr object = MakeSampleObject();
    ObjectPtr back = FromBlock(ToBlock(object.get()));
    ASSERT_NE(back, nullptr);
    const DboAnimationRecord* animation = back->animationSet->firstAnimation;
    ASSERT_EQ(animation->matrixRows, 2u);
    ASSERT_EQ(animation->matricesPerRow, 3u);
    // 64 bytes are one matrix of 16 floats, so this compares the first matrix only. The check
    // after it reads the last of the 2 * 3, which an error in the row layout would displace.
    EXPECT_EQ(std::memcmp(&animation->matrixTable[0][0], &object->animationSet->firstAnimation->matrixTable[0][0], 64),
              0);
    EXPECT_EQ(animation->matrixTable[1][2].m[0][0], 12.0f);
}

TEST_F(DboTest, LongChainsRoundTripWithoutDeepRecursion) {
    for (bool children : {false, true}) {
        SCOPED_TRACE(children ? "children" : "siblings");
        // With 100000 frames, one nested call per frame could exhaust the stack. Writing, reading,
        // comparing and releasing all pass over the chain, so each of them has to cope with its
        // length.
        ObjectPtr object = MakeChainObject(100000, children);
        ObjectPtr back = FromBlock(ToBlock(object.get()));
        ASSERT_NE(back, nullptr);
        ExpectSameObject(*object, *back);
    }
}

TEST_F(DboTest, WriterRefusesCountsWithoutTheirArrays) {
    struct Case {
        const char* what;
        // Breaks a valid object in one place. The count stays as it was while the array is freed
        // and its pointer set to null in one step, so the object's release does not free it again.
        // The sub-frame case works the other way and raises a count that has no array.
        void (*spoil)(sObject&);
    };
    const Case cases[] = {
        {"vertices", [](sObject& o) { std::free(std::exchange(o.rootFrame->mesh->vertexData, nullptr)); }},
        {"indices", [](sObject& o) { std::free(std::exchange(o.rootFrame->mesh->indexData, nullptr)); }},
        {"bones", [](sObject& o) { FreeBones(std::exchange(o.rootFrame->mesh->bones, nullptr), 2); }},
        {"influences", [](sObject& o) { std::free(std::exchange(o.rootFrame->mesh->bones[1].weights, nullptr)); }},
        {"textures", [](sObject& o) { std::free(std::exchange(o.rootFrame->mesh->textures, nullptr)); }},
        {"sub-frames", [](sObject& o) { o.rootFrame->mesh->subFrameCount = 2; }},
        {"keys", [](sObject& o) { std::free(std::exchange(o.animationSet->firstAnimation->keyLists[3], nullptr)); }},
        {"extra values",
         [](sObject& o) { std::free(std::exchange(o.animationSet->firstAnimation->extraValues, nullptr)); }},
        {"custom data", [](sObject& o) { std::free(std::exchange(o.customData, nullptr)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sample for each case, so that a refusal can come only from the fault this case
        // introduced.
        ObjectPtr object = MakeSampleObject();
        c.spoil(*object);
        std::uintptr_t block = 0;
        DWORD size = 0;
        EXPECT_FALSE(Lib().DBOConvertObjectToBlock(object.get(), &block, &size));
        EXPECT_EQ(block, 0u);
        std::string path = Path("refused.dbo");
        // The object is refused with -2 before any file appears. Had a file been left behind, the
        // next case would find it as well.
        EXPECT_EQ(Lib().SaveDBOEx(path.data(), object.get()), -2);
        EXPECT_FALSE(fs::exists(path));
    }
    std::uintptr_t block = 0;
    DWORD size = 0;
    EXPECT_FALSE(Lib().DBOConvertObjectToBlock(nullptr, &block, &size));
}

// Links that make the walk meet a frame or an animation a second time: a frame tree that leads
// back into itself (through a child, a sibling or a mesh's sub-frame), a frame under two parents, an
// animation chain that comes round again. The object is refused (false and no block; -2 and no
// file), in a child process with a limited address space, where a walk that never ends fills its
// memory and ends the child instead of the test program.
TEST_F(DboTest, WriterRefusesFramesAndAnimationsReachedTwice) {
    struct Case {
        const char* what;
        // `link` gives the address of the pointer field to overwrite and `target` the record it
        // should point to. Using void* lets one table hold both frame and animation links.
        void** (*link)(sObject&);
        void* (*target)(sObject&);
    };
    const auto root = [](sObject& o) -> void* { return o.rootFrame; };
    // The two-parent case contains no loop: a walk over it would end, but would meet the same
    // frame twice. It is refused too, so the writer must remember what it has visited and not
    // merely watch for its own ancestors.
    const Case cases[] = {
        {"grandchild's child is the root",
         [](sObject& o) { return reinterpret_cast<void**>(&o.rootFrame->firstChild->firstChild->firstChild); }, root},
        {"root is its own sibling", [](sObject& o) { return reinterpret_cast<void**>(&o.rootFrame->nextSibling); },
         root},
        {"sibling is its own sibling",
         [](sObject& o) { return reinterpret_cast<void**>(&o.rootFrame->firstChild->nextSibling->nextSibling); },
         [](sObject& o) -> void* { return o.rootFrame->firstChild->nextSibling; }},
        {"sub-frame's child is the mesh's frame",
         [](sObject& o) { return reinterpret_cast<void**>(&o.rootFrame->mesh->subFrames[0].firstChild); }, root},
        {"grandchild under two parents",
         [](sObject& o) { return reinterpret_cast<void**>(&o.rootFrame->firstChild->nextSibling->firstChild); },
         [](sObject& o) -> void* { return o.rootFrame->firstChild->firstChild; }},
        {"last animation's next is the first",
         [](sObject& o) { return reinterpret_cast<void**>(&o.animationSet->firstAnimation->next->next); },
         [](sObject& o) -> void* { return o.animationSet->firstAnimation; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectPtr object = MakeSampleObject();
        sMesh* mesh = object->rootFrame->mesh;
        // Every case gets one sub-frame, so that the case linking from a sub-frame has one to
        // start from. Zeroed memory means it has no mesh, child or sibling.
        mesh->subFrames = static_cast<sFrame*>(std::calloc(1, sizeof(sFrame)));
        mesh->subFrameCount = 1;
        void** link = c.link(*object);
        // The old pointer is put back at the end of the case. Without that, releasing the object
        // would follow the loop or free a shared record twice.
        void* const kept = std::exchange(*link, c.target(*object));
        const std::string path = Path("cyclic.dbo");
        // The limit is 1 GiB. Exit codes 1 to 4 tell which check failed in the child, and 0 means
        // that all of them held.
        const int answer = test::ExitCodeUnderMemoryLimit(std::uint64_t{1} << 30, [&] {
            std::uintptr_t block = 0;
            DWORD size = 0;
            if (Lib().DBOConvertObjectToBlock(object.get(), &block, &size)) return 1;
            if (block != 0) return 2;
            // The path is const, and SaveDBOEx needs a mutable buffer, so the child works on a
            // copy.
            std::string name = path;
            if (Lib().SaveDBOEx(name.data(), object.get()) != -2) return 3;
            return fs::exists(path) ? 4 : 0;
        });
        EXPECT_EQ(answer, 0);
        *link = kept;
    }
}

// Every cut of a valid block is refused with nothing built (AddressSanitizer reports any leak or
// read past the cut), except the cut right after chunk 2, which is an object without custom data.
TEST_F(DboTest, EveryCutOfABlockIsRefusedButTheOneAfterChunk2) {
    ObjectPtr object = MakeSampleObject();
    const std::vector<std::uint8_t> block = ToBlock(object.get());
    // Chunk 406's header is the last 8 + 4 + 5 + 8 bytes of the block.
    const std::size_t afterChunk2 = block.size() - (8 + 4 + 5 + 8);
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        ObjectPtr read = FromBlock(block, cut);
        if (cut == afterChunk2) {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->customDataSize, 0u);
            EXPECT_EQ(read->customData, nullptr);
            EXPECT_STREQ(read->rootFrame->name, "root");
        } else {
            // The loop stops one byte short of the full block, so even a block that lacks only the
            // last byte of its final End must be refused.
            EXPECT_EQ(read, nullptr) << "cut at " << cut << " of " << block.size();
        }
    }
}

// Blocks whose sizes or counts do not fit are refused before anything is read or allocated.
TEST_F(DboTest, HostileBlocksAreRefused) {
    struct Case {
        const char* what;
        // Writes only the faulty part, into a mesh that the loop below has already opened.
        void (*mesh)(BlockWriter&);
    };
    // Most cases break the agreement between a count and its bytes. Two vertices of 12 bytes need
    // 24, but 12 are given. A count raised to 9 after its array would leave 4 bytes standing for
    // 36. For the indices, 0x40000000 * 2 does equal the stated 0x80000000, so only a check
    // against the block's end catches it.
    const Case cases[] = {
        {"vertex bytes not count x size",
         [](BlockWriter& w) { w.DwordChunk(112, 12).DwordChunk(113, 2).Header(115, 12).Dword(0).Dword(0).Dword(0); }},
        {"count after its array",
         [](BlockWriter& w) { w.DwordChunk(112, 4).DwordChunk(113, 1).Header(115, 4).Dword(0).DwordChunk(113, 9); }},
        {"count without its array", [](BlockWriter& w) { w.DwordChunk(114, 3); }},
        {"index bytes past the block", [](BlockWriter& w) { w.DwordChunk(114, 0x40000000).Header(116, 0x80000000u); }},
        {"declaration not 520 bytes", [](BlockWriter& w) { w.Header(120, 8).Dword(0).Dword(0); }},
        {"DWORD chunk of 8 bytes", [](BlockWriter& w) { w.Header(111, 8).Dword(0).Dword(0); }},
        {"string length past its chunk", [](BlockWriter& w) { w.Header(154, 8).Dword(100).Dword(0); }},
        {"sub-frame count the bytes cannot hold", [](BlockWriter& w) { w.DwordChunk(138, 0x10000000); }},
        {"bone count the list cannot hold",
         [](BlockWriter& w) { w.DwordChunk(121, 1000).Open(122).StringChunk(301, "b").End().End().Close(); }},
        {"more records than the count",
         [](BlockWriter& w) {
             // Chunk 127 announces one texture but the list holds two. Storing the second would
             // write past an array sized by the count.
             w.DwordChunk(127, 1).Open(128).StringChunk(141, "a").End().StringChunk(141, "b").End().End().Close();
         }},
        {"influences without weights",
         [](BlockWriter& w) {
             // One influence with its vertex index but no weight. Both arrays share a single
             // count, so neither may be missing.
             w.DwordChunk(121, 1).Open(122).DwordChunk(302, 1).Header(303, 4).Dword(0).End().End().Close();
         }},
        {"nested list longer than its chunk",
         [](BlockWriter& w) { w.DwordChunk(127, 1).Header(128, 4).StringChunk(141, "a").End().End(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockWriter w;
        w.Start().Open(1).StringChunk(101, "f").Open(103);
        c.mesh(w);
        // Everything around the faulty mesh is valid, and a block may end after chunk 2, so the
        // mesh alone can cause the refusal.
        w.End().Close().End().Close().Open(2).End().Close();
        EXPECT_EQ(FromBlock(w.bytes()), nullptr);
    }
    // A matrix table with rows but no matrices per row has nothing to hold.
    BlockWriter w;
    w.Start().Open(1).End().Close().Open(2).Open(203);
    // 1000000 * 0 = 0 bytes agrees with the size of chunk 405, so comparing sizes does not catch
    // this. Accepting it would allow a few bytes to demand a table of a million rows.
    w.DwordChunk(403, 1000000).DwordChunk(404, 0).Header(405, 0).End().Close().End().Close();
    EXPECT_EQ(FromBlock(w.bytes()), nullptr);
}

TEST_F(DboTest, ConstructObjectReadsInsideTheLastBlockOnly) {
    const std::vector<std::uint8_t> block = HandBlock().bytes();
    sObject* object = nullptr;
    // ConstructObject receives a cursor but no size. This call comes first because it tells the
    // plug-in which range of memory later cursors may read.
    ASSERT_TRUE(Lib().DBOConvertBlockToObject(reinterpret_cast<std::uintptr_t>(block.data()),
                                              static_cast<DWORD>(block.size()), &object));
    ObjectPtr first(object);
    // The same block again through the cursor: read to its end.
    char* cursor = reinterpret_cast<char*>(const_cast<std::uint8_t*>(block.data()));
    sObject* second = nullptr;
    ASSERT_TRUE(Lib().ConstructObject(&second, &cursor));
    ObjectPtr owned(second);
    // On success the cursor has moved past everything read, here the whole block. That leaves it
    // at the block's end for the last refusal below.
    EXPECT_EQ(cursor, reinterpret_cast<const char*>(block.data()) + block.size());
    // A cursor outside that block is refused, and so is the block's end.
    std::vector<std::uint8_t> other = block;
    // The same bytes at another address, so the refusal depends on where the cursor points and not
    // on what it finds there.
    char* outside = reinterpret_cast<char*>(other.data());
    sObject* none = nullptr;
    EXPECT_FALSE(Lib().ConstructObject(&none, &outside));
    EXPECT_FALSE(Lib().ConstructObject(&none, &cursor));
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace orv::tolvane::tests
