// The file commands reading a file of any bytes: typed values, zero-terminated texts and lines,
// raw memory and banks, with seeks and position queries in between, in binary and text mode,
// through a file opened for reading or for reading and writing.
//
// Input: a flags byte (bit 0 text mode, bit 1 OpenFile rather than ReadFile), an operation count,
// the operations (an operation byte and its argument bytes), then the file's bytes.
//
// Every result is checked against a model of the file: the bytes on disk and a position. A read
// takes bytes from the position on; in text mode a carriage return directly before a line feed is
// dropped, and positions count the bytes in the file.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "services/banks/bank.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"

namespace orv::fuzz {

using namespace orv::host;
using namespace orv::services;
namespace {

class FileModel {
 public:
    FileModel(std::string bytes, bool text) : bytes_(std::move(bytes)), text_(text) {}

    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t Position() const { return position_; }
    bool AtEnd() const { return position_ >= Size(); }

    // Up to `count` bytes as a read gives them.
    std::string Read(std::int64_t count) {
        std::string out;
        while (static_cast<std::int64_t>(out.size()) < count && !AtEnd()) {
            const auto at = static_cast<std::size_t>(position_);
            if (text_ && bytes_[at] == '\r' && at + 1 < bytes_.size() && bytes_[at + 1] == '\n') {
                out.push_back('\n');
                position_ += 2;
            } else {
                out.push_back(bytes_[at]);
                position_ += 1;
            }
        }
        return out;
    }
    // A little-endian value of `count` bytes; missing bytes read as 0.
    std::uint32_t Value(int count) {
        const std::string got = Read(count);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            value |= std::uint32_t{static_cast<std::uint8_t>(got[i])} << (8 * i);
        return value;
    }
    std::string Terminated(bool line) {
        std::string text;
        while (!AtEnd()) {
            const char byte = Read(1)[0];
            if (byte == '\0' || (line && byte == '\n')) break;
            if (line && byte == '\r') continue;
            text.push_back(byte);
        }
        return text;
    }
    void Seek(std::int64_t to) { position_ = to < 0 || to > Size() ? Size() : to; }

 private:
    std::string bytes_;
    bool text_;
    std::int64_t position_ = 0;
};

std::string BankBytes(std::uintptr_t bank) {
    const client::CommandCells& cmd = Commands();
    std::string bytes(static_cast<std::size_t>(cmd.GetBankSize(bank)), '\0');
    cmd.CopyBankToPtr(bank, bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
    return bytes;
}

bool SameFloat(float got, std::uint32_t bits) {
    const float expected = std::bit_cast<float>(bits);
    return std::isnan(expected) ? std::isnan(got) : std::bit_cast<std::uint32_t>(got) == bits;
}

void Run(InputReader& in) {
    const client::CommandCells& cmd = Commands();
    const std::uint8_t flags = in.Byte();
    const bool text = (flags & 1) != 0;
    const std::size_t operationCount = in.Byte();
    const std::string operations(in.Bytes(operationCount * 3));
    const std::string bytes(in.Rest());

    const std::string path = ScratchPath("fuzz.bin");
    WriteWholeFile(path, bytes);
    const std::uintptr_t file = (flags & 2) != 0 ? cmd.OpenFile(path.c_str(), text) : cmd.ReadFile(path.c_str(), text);
    ORV_FUZZ_CHECK(file != 0, "the file does not open");
    FileModel model(bytes, text);

    for (std::size_t i = 0; i < operations.size(); i += 3) {
        const auto op = static_cast<std::uint8_t>(operations[i]);
        const auto a = static_cast<std::uint8_t>(i + 1 < operations.size() ? operations[i + 1] : 0);
        const auto b = static_cast<std::uint8_t>(i + 2 < operations.size() ? operations[i + 2] : 0);
        const std::int32_t signedA = static_cast<std::int8_t>(a);
        switch (op % 13) {
            case 0:
                ORV_FUZZ_CHECK(cmd.ReadByte(file) == static_cast<std::int32_t>(model.Value(1)), "ReadByte");
                break;
            case 1:
                ORV_FUZZ_CHECK(cmd.ReadShort(file) == static_cast<std::int16_t>(model.Value(2)), "ReadShort");
                break;
            case 2:
                ORV_FUZZ_CHECK(cmd.ReadInt(file) == static_cast<std::int32_t>(model.Value(4)), "ReadInt");
                break;
            case 3:
                ORV_FUZZ_CHECK(SameFloat(cmd.ReadFloat(file), model.Value(4)), "ReadFloat");
                break;
            case 4:
                ORV_FUZZ_CHECK(TextOf([&](char** out) { cmd.ReadString(out, file); }) == model.Terminated(false),
                               "ReadString");
                break;
            case 5:
                ORV_FUZZ_CHECK(TextOf([&](char** out) { cmd.ReadLine(out, file); }) == model.Terminated(true),
                               "ReadLine");
                break;
            case 6: {  // raw memory; what is not read stays as it was
                std::string memory(a, '\x5A');
                cmd.ReadToPtr(file, memory.data(), a);
                std::string expected = model.Read(a);
                expected.resize(a, '\x5A');
                ORV_FUZZ_CHECK(memory == expected, "ReadToPtr");
                break;
            }
            case 7: {  // a new bank of the next bytes; negative: the rest of the file
                const std::int64_t count = signedA < 0 ? model.Size() - model.Position() : signedA;
                const std::uintptr_t bank = cmd.ReadBank(file, signedA);
                ORV_FUZZ_CHECK(bank != 0, "ReadBank made no bank");
                std::string expected = model.Read(count);
                expected.resize(static_cast<std::size_t>(count), '\0');
                ORV_FUZZ_CHECK(BankBytes(bank) == expected, "ReadBank");
                cmd.KillBank(bank);
                break;
            }
            case 8: {  // into a bank of `a % 64` bytes at an offset, a count of bytes (negative: to the bank's end)
                const std::int32_t size = a % 64;
                const std::int32_t offset = static_cast<std::int8_t>(b) % 80;
                const std::int32_t count = (static_cast<std::int32_t>(b) >> 4) - 4;
                const std::uintptr_t bank = cmd.MakeBank(size);
                cmd.ReadToBank(file, bank, offset, count);
                std::string expected(static_cast<std::size_t>(size), '\0');
                const std::int32_t from = offset < 0 ? 0 : offset;
                std::int64_t end = count < 0 ? std::int64_t{from} + size : std::int64_t{from} + count;
                if (end > size) end = size;
                std::int64_t n = end - from;
                if (n > model.Size() - model.Position()) n = model.Size() - model.Position();
                if (n > 0) {
                    const std::string got = model.Read(n);
                    expected.replace(static_cast<std::size_t>(from), got.size(), got);
                }
                ORV_FUZZ_CHECK(BankBytes(bank) == expected, "ReadToBank");
                cmd.KillBank(bank);
                break;
            }
            case 9: {  // a position from two bytes; negative goes to the end, past the end clamps
                const auto to = static_cast<std::int16_t>(a | b << 8);
                ORV_FUZZ_CHECK(cmd.SeekFile(file, to) == 0, "SeekFile failed");
                model.Seek(to);
                break;
            }
            case 10:
                ORV_FUZZ_CHECK(cmd.Eof(file) == (model.AtEnd() ? 1 : 0), "Eof");
                break;
            case 11:
                ORV_FUZZ_CHECK(cmd.FilePos(file) == model.Position(), "FilePos");
                break;
            case 12:
                ORV_FUZZ_CHECK(cmd.GetFileSize(file) == model.Size(), "GetFileSize");
                break;
        }
    }
    ORV_FUZZ_CHECK(cmd.FilePos(file) == model.Position(), "the position at the end");
    cmd.CloseFile(file);
    ORV_FUZZ_CHECK(FileObjects().first == nullptr, "a file object outlived its close");
    ORV_FUZZ_CHECK(Banks().first == nullptr, "a bank outlived its free");
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orv::services::InitFileFunctionTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::InputReader in(data, size);
    orv::fuzz::Run(in);
    return 0;
}
