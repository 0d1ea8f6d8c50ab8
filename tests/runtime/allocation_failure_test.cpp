// Commands whose size or count argument, or whose file, asks for more memory than there is: each
// gives its failure answer and leaves live objects as they were. Every case runs in a child process
// whose address space may grow by 1 GiB only, so that an allocation the command makes really fails
// there (without the limit the machine would try to give it); a command that let std::bad_alloc
// escape ends the child with an abort.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "services/files/standard_file_functions.h"
#include "tests/geometry/meshes/meshes_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/loopback.h"
#include "tests/support/system/memory_limit.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::geometry::test {
namespace {

// The tests run on a thread of the test main's own, which must allocate from the heap the limit
// sees (set before main starts that thread).
const bool kOneHeap = orv::test::OneHeapForAllThreads();

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// What a case may use: the commands, a file of 3 GiB of zero bytes (sparse, so it costs no disk)
// that a reader taking a file whole cannot hold, and a PNG file of 4096 x 4096 pixels (64 MiB once
// read).
struct Setting {
    const client::CommandCells& cmd;
    std::string huge;
    std::string picture;
};

// A text result: true when it is no text or the empty text (and releases it).
bool NoText(const Setting& s, char* text) {
    const bool none = text == nullptr || *text == '\0';
    if (text != nullptr) s.cmd.Free(text);
    return none;
}

struct Case {
    const char* what;
    std::uint64_t headroom;  // bytes the child may map past what the test program maps
    // 0 when the command gave its failure answer and left live objects alone; another number says
    // which check failed.
    int (*run)(const Setting&);
};

const Case kCases[] = {
    {"MakeBank of 2 GiB gives no bank", kGiB, [](const Setting& s) { return s.cmd.MakeBank(INT_MAX) == 0 ? 0 : 1; }},
    {"SetBankSize to 2 GiB keeps the bank's size and bytes", kGiB,
     [](const Setting& s) {
         const std::uintptr_t bank = s.cmd.MakeBank(100);
         if (bank == 0) return 1;
         s.cmd.PokeByte(bank, 7, 50);
         s.cmd.SetBankSize(bank, INT_MAX);
         if (s.cmd.GetBankSize(bank) != 100) return 2;
         return s.cmd.PeekByte(bank, 50) == 7 ? 0 : 3;
     }},
    {"ReadBank of a 3 GiB file gives no bank", kGiB,
     [](const Setting& s) {
         const std::uintptr_t file = s.cmd.ReadFile(s.huge.c_str(), 0);
         if (file == 0) return 1;
         const std::uintptr_t bank = s.cmd.ReadBank(file, INT_MAX);
         const int answer = bank == 0 || s.cmd.GetBankSize(bank) < INT_MAX ? 0 : 2;
         s.cmd.CloseFile(file);
         return answer;
     }},
    {"StringRepeat to 2 GiB gives no text", kGiB,
     [](const Setting& s) {
         char* text = nullptr;
         s.cmd.StringRepeat(&text, "ab", 1 << 30);
         return NoText(s, text) ? 0 : 1;
     }},
    {"LSet to 2 GiB gives no text", kGiB,
     [](const Setting& s) {
         char* text = nullptr;
         s.cmd.LSet(&text, "a", INT_MAX);
         return NoText(s, text) ? 0 : 1;
     }},
    {"RSet to 2 GiB gives no text", kGiB,
     [](const Setting& s) {
         char* text = nullptr;
         s.cmd.RSet(&text, "a", INT_MAX);
         return NoText(s, text) ? 0 : 1;
     }},
    {"OpenFileXML of a 3 GiB file gives no document", kGiB,
     [](const Setting& s) { return s.cmd.OpenFileXML(s.huge.c_str()) == 0 ? 0 : 1; }},
    {"ReadStringINI of a 3 GiB file gives no text", kGiB,
     [](const Setting& s) {
         char* text = nullptr;
         s.cmd.ReadStringINI(&text, s.huge.c_str(), "section", "key");
         return NoText(s, text) ? 0 : 1;
     }},
    {"WriteDataINI to a 3 GiB file leaves it as it was", kGiB,
     [](const Setting& s) {
         s.cmd.WriteDataINI(s.huge.c_str(), "section", "key", "value");
         struct stat info {};
         return ::stat(s.huge.c_str(), &info) == 0 && info.st_size == off_t{3} << 30 ? 0 : 1;
     }},
    {"ReadIntINI of a 3 GiB file gives 0", kGiB,
     [](const Setting& s) { return s.cmd.ReadIntINI(s.huge.c_str(), "section", "key") == 0 ? 0 : 1; }},
    {"LoadTexture of a 3 GiB file gives no texture", kGiB,
     [](const Setting& s) { return s.cmd.LoadTexture(s.huge.c_str(), 0) == 0 ? 0 : 1; }},
    {"LoadTexture of a picture larger than the memory left gives no texture", 16 * kMiB,
     [](const Setting& s) { return s.cmd.LoadTexture(s.picture.c_str(), 0) == 0 ? 0 : 1; }},
    {"AddSurfaceVerticesFromPtr of 2^31 - 1 vertices adds none", kGiB,
     [](const Setting& s) {
         const std::uintptr_t surface = s.cmd.MakeSurface(0, 0);
         if (surface == 0) return 1;
         static float source[64] = {};
         if (s.cmd.AddSurfaceVerticesFromPtr(surface, source, 1) != 1) return 2;
         return s.cmd.AddSurfaceVerticesFromPtr(surface, source, INT_MAX) == 1 ? 0 : 3;
     }},
    {"AddSurfaceTrianglesFromPtr of 2^31 - 1 triangles adds none", kGiB,
     [](const Setting& s) {
         const std::uintptr_t surface = s.cmd.MakeSurface(0, 0);
         if (surface == 0) return 1;
         static std::uint16_t source[64] = {};
         s.cmd.AddSurfaceVertex(surface, 0, 0, 0, 0, 0);
         if (s.cmd.AddSurfaceTrianglesFromPtr(surface, source, 1) != 1) return 2;
         return s.cmd.AddSurfaceTrianglesFromPtr(surface, source, INT_MAX) == 1 ? 0 : 3;
     }},
    // The primitives cap their detail; what matters is that they answer.
    {"MakeSphere of 2^31 - 1 segments answers", kGiB,
     [](const Setting& s) { return (s.cmd.MakeSphere(INT_MAX, 0), 0); }},
    {"MakeCylinder of 2^31 - 1 segments answers", kGiB,
     [](const Setting& s) { return (s.cmd.MakeCylinder(INT_MAX, 0), 0); }},
    {"MakeCone of 2^31 - 1 segments answers", kGiB, [](const Setting& s) { return (s.cmd.MakeCone(INT_MAX, 0), 0); }},
    {"MakePlane of 2^31 - 1 divisions answers", kGiB,
     [](const Setting& s) { return (s.cmd.MakePlane(1.0f, 1.0f, INT_MAX, 0), 0); }},
};

class AllocationFailure : public MeshesTest {
 protected:
    // The files' function table, which a program's start-up fills.
    void SetUp() override {
        MeshesTest::SetUp();
        services::InitFileFunctionTable();
    }
};

TEST_F(AllocationFailure, EveryCommandGivesItsFailureAnswer) {
    if (!orv::test::kAddressSpaceLimitWorks) GTEST_SKIP() << "sanitizer builds cannot run under an address space limit";
    ASSERT_TRUE(kOneHeap);
    orv::test::ScratchFolder folder;
    const Setting setting{cmd, folder.File("huge.bin"), folder.File("picture.png")};
    const int fd = ::open(setting.huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
    ::close(fd);
    {
        orv::test::Picture picture;
        picture.width = picture.height = 4096;
        picture.argb.assign(std::size_t{4096} * 4096, 0xFF336699u);
        std::ofstream(setting.picture, std::ios::binary) << orv::test::PngFile(picture);
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(orv::test::ExitCodeUnderMemoryLimit(c.headroom, [&] { return c.run(setting); }), 0);
    }
}

// A stream holding an 8 MiB text, read in a child that may map only 2 MiB more: no text, and
// every byte stays unread for a later read.
TEST_F(AllocationFailure, StreamTextLargerThanTheMemoryLeftStaysUnread) {
    if (!orv::test::kAddressSpaceLimitWorks) GTEST_SKIP() << "sanitizer builds cannot run under an address space limit";
    const orv::test::Fd listener = orv::test::BoundLoopback(true);
    const std::uintptr_t stream = cmd.OpenTCPStream("127.0.0.1", orv::test::PortOf(listener.get()), 0);
    ASSERT_NE(stream, 0u);
    const orv::test::Fd peer = orv::test::AcceptWaiting(listener.get());
    ASSERT_GE(peer.get(), 0);
    std::string bytes(8 << 20, 'x');
    bytes.back() = '\0';
    std::thread sender([&] { orv::test::SendBytes(peer.get(), bytes); });
    const auto size = static_cast<std::int32_t>(bytes.size());
    EXPECT_TRUE(orv::test::WaitUntil([&] { return cmd.StreamBytesAvail(stream) == size; }, 60000));
    sender.join();
    const int answer = orv::test::ExitCodeUnderMemoryLimit(2 * kMiB, [&] {
        char* text = nullptr;
        cmd.ReadStreamString(&text, stream);
        if (text != nullptr) return 1;
        return cmd.StreamBytesAvail(stream) == size ? 0 : 2;
    });
    EXPECT_EQ(answer, 0);
    // With the memory there, the whole text reads.
    char* text = nullptr;
    cmd.ReadStreamString(&text, stream);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), bytes.size() - 1);
    cmd.Free(text);
    cmd.KillStream(stream);
}

}  // namespace
}  // namespace orv::geometry::test
