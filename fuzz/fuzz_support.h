#pragma once
// What the fuzz targets share: the program's command table bound as a compiled program binds it
// (so every call goes through the validating entries to the same bare entries the program reaches),
// a scratch folder of the process's own for the files a target reads, a reader that takes an
// input apart piece by piece, and the check that turns a broken expectation into a crash report.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "gen/client_commands.h"
#include "tests/support/engine/bound_table.h"

// A broken expectation: the fuzzer reports it like a crash and keeps the input.
#define ORV_FUZZ_CHECK(condition, what)                                                         \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace orv::fuzz {

using namespace orv::host;

// Every entry validates its handles, as in a program; the quiet-probe flag keeps a failed probe
// from ending the process.
inline constexpr EntryWord kProgramFlags = 4;

// The command table, bound once for the process.
inline const client::CommandCells& Commands() {
    static test::BoundTable bound{kProgramFlags};
    static const client::CommandCells cells = bound.Cells();
    return cells;
}

// A text result as the program sees it; `none` when the command left the cell untouched. The
// block goes back to the engine's heap.
template <class Call>
std::string TextOf(Call call, bool* none = nullptr) {
    char* text = nullptr;
    call(&text);
    if (none != nullptr) *none = text == nullptr;
    if (text == nullptr) return {};
    std::string result = text;
    Commands().Free(text);
    return result;
}

// A folder of this process's own on a memory file system when there is one (the file layer's
// commit flag makes every flush sync the file), removed at exit.
inline const std::string& ScratchFolder() {
    // Kept for the whole run (never destroyed), since the exit handler that removes it needs it.
    static const std::string& folder = *new std::string([] {
        struct stat info {};
        const char* base = std::getenv("ORV_FUZZ_SCRATCH");
        if (base == nullptr)
            base = ::stat("/dev/shm", &info) == 0 && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string made = std::string(base) + "/orv_fuzz_XXXXXX";
        if (::mkdtemp(made.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return made;
    }());
    return folder;
}

inline std::string ScratchPath(std::string_view name) { return ScratchFolder() + "/" + std::string(name); }

// Writes the bytes as the whole file.
inline void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

inline std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// Takes an input apart from its front: single bytes, and texts that end at a zero byte (or at the
// end of the input). What is used up reads as zeros and empty texts.
class InputReader {
 public:
    InputReader(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    bool Empty() const { return rest_.empty(); }
    std::uint8_t Byte() {
        if (rest_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }
    // Up to `count` bytes.
    std::string_view Bytes(std::size_t count) {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }
    // The bytes up to the next zero byte, which is used up as well.
    std::string_view Text() {
        const std::size_t end = rest_.find('\0');
        const std::string_view text = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return text;
    }
    std::string_view Rest() {
        const std::string_view rest = rest_;
        rest_ = {};
        return rest;
    }

 private:
    std::string_view rest_;
};

}  // namespace orv::fuzz
