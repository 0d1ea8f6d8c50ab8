// Reads and writes that come out short: the file layer stops at the end of the file or at the
// first error, clears the error, and the file object stays usable. The streams are a device made
// for the test, opened through a replaced open function, whose reads and writes fail after a
// chosen number of bytes, and real files that may not grow past a size limit.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "host/app/state/developer_data.h"
#include "services/files/file_object.h"
#include "tests/services/files/file_layer_fixture.h"
#include "tests/support/system/disk_files.h"

namespace orv {

using namespace orv::services;
namespace {

// What the device holds and how many more bytes it reads or takes before its calls fail.
struct Device {
    std::string data;
    std::size_t readPosition = 0;
    std::size_t readable = 0;
    std::size_t writable = 0;
    std::string written;
};
Device g_device;

ssize_t DeviceRead(void*, char* buffer, std::size_t size) {
    if (g_device.readable == 0) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min({size, g_device.readable, g_device.data.size() - g_device.readPosition});
    g_device.data.copy(buffer, n, g_device.readPosition);
    g_device.readPosition += n;
    g_device.readable -= n;
    return static_cast<ssize_t>(n);
}

// A write that takes nothing gives 0, as a failing write function must for the C library to see
// a short write.
ssize_t DeviceWrite(void*, const char* buffer, std::size_t size) {
    if (g_device.writable == 0) {
        errno = ENOSPC;
        return 0;
    }
    const std::size_t n = std::min(size, g_device.writable);
    g_device.written.append(buffer, n);
    g_device.writable -= n;
    return static_cast<ssize_t>(n);
}

std::FILE* OpenDevice(const char*, const char*) {
    std::FILE* stream = fopencookie(nullptr, "r+", {DeviceRead, DeviceWrite, nullptr, nullptr});
    if (stream) setvbuf(stream, nullptr, _IONBF, 0);  // every call reaches the device
    return stream;
}

class ShortTransfers : public test::FileLayerTest {
 protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        g_device = Device{};
        host::StoreDeveloperData(5, reinterpret_cast<std::uintptr_t>(&OpenDevice), 0);
        file_ = OpenFileReadWrite(PathOf("device").c_str(), false);
        ASSERT_NE(file_, nullptr);
    }
    FileObject* file_ = nullptr;
};

TEST_F(ShortTransfers, AReadStopsAtAnErrorClearsItAndTheNextReadGoesOn) {
    g_device.data = "abcdefgh";
    g_device.readable = 3;
    char buffer[8] = {};
    EXPECT_EQ(ReadFileBytes(file_, buffer, 6), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(std::ferror(file_->stream), 0) << "the error is cleared";

    g_device.readable = 100;
    EXPECT_EQ(ReadFileBytes(file_, buffer, 8), 5u) << "then the end of the data stops the read";
    EXPECT_EQ(std::string(buffer, 5), "defgh");
    EXPECT_EQ(ReadFileBytes(file_, buffer, 8), 0u);
}

TEST_F(ShortTransfers, AWriteStopsAtAnErrorClearsItAndTheNextWriteGoesOn) {
    g_device.writable = 5;
    EXPECT_EQ(WriteFileBytes(file_, "abcdefgh", 8), 5u);
    EXPECT_EQ(std::ferror(file_->stream), 0) << "the error is cleared";
    EXPECT_EQ(WriteFileBytes(file_, "ij", 2), 0u) << "the device still takes nothing";
    EXPECT_EQ(std::ferror(file_->stream), 0);

    g_device.writable = 100;
    EXPECT_EQ(WriteFileBytes(file_, "klm", 3), 3u);
    EXPECT_EQ(g_device.written, "abcdeklm");
}

// A file that may not grow past 10 bytes (the process's file size limit) takes the first 10 bytes
// of a write and refuses the rest. Through a text stream the bytes that reach the file are the
// translated ones: the write gives the bytes of the caller's text whose translation reached it
// whole.
class FileSizeLimit : public test::FileLayerTest {
 protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a refused write fails instead of ending the process
        rlimit limit = saved_;
        limit.rlim_cur = 10;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        limited_ = true;
    }
    void TearDown() override {
        if (limited_) setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
        FileLayerTest::TearDown();
    }
    rlimit saved_{};
    bool limited_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(FileSizeLimit, AWriteThatTheFileRefusesPartWayGivesWhatReachedItInBothModes) {
    const std::string text = "abcd\nefgh\nijkl\n" + std::string(64 * 1024, 'x');  // more than a stream buffers
    struct Case {
        bool textMode;
        std::size_t written;
        std::string onDisk;
    };
    for (const Case& c : {Case{false, 10, "abcd\nefgh\n"}, Case{true, 9, "abcd\r\nefgh"}}) {
        SCOPED_TRACE(c.textMode ? "text" : "binary");
        const std::string path = PathOf(c.textMode ? "text" : "binary");
        FileObject* file = OpenFileForWrite(path.c_str(), c.textMode);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(WriteFileBytes(file, text.data(), text.size()), c.written);
        EXPECT_EQ(std::ferror(file->stream), 0) << "the error is cleared";
        CloseFileObject(file);
        EXPECT_EQ(test::ReadDisk(path), c.onDisk);
    }
}

}  // namespace
}  // namespace orv
