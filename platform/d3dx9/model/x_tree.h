#pragma once
// The first stage of the .x reader: the bytes of a text or binary .x file turned into a tree of data
// objects. Each object keeps its type name, its own name, the values of its members in file order
// (numbers and strings; separators and the layout of nested structures carry no meaning, see the
// format note's reading strategy) as runs of one kind, its child objects and the names it
// references. Template definitions are skipped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::d3dx9::xfile {

// A run of member values of one kind, in file order. The number lists of the binary encoding stay
// where they lie in the file's bytes and are read from there; the numbers of the text encoding and
// the binary encoding's lone numbers are parsed into the object's `numbers`.
struct ValueRun {
    enum class Kind : std::uint8_t {
        Numbers,  // numbers[first .. first + count)
        Dwords,   // `count` little-endian 32-bit unsigned integers at `bytes`
        Floats,   // `count` little-endian 32-bit floats at `bytes`
        Doubles,  // `count` little-endian 64-bit floats at `bytes`
        String,   // strings[first]; count is 1
    };
    Kind kind = Kind::Numbers;
    std::size_t count = 0;
    std::size_t first = 0;
    const char* bytes = nullptr;
};

struct DataObject {
    std::string type;
    std::string name;
    std::vector<ValueRun> runs;  // the member values in file order, no run empty
    std::size_t valueCount = 0;  // the values of all runs
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<std::unique_ptr<DataObject>> children;
    std::vector<std::string> references;  // `{ Name }` children, in order
};

// The objects of a file. Binary number lists are read where they lie: the bytes the file was
// parsed from must outlive it.
struct ParsedFile {
    bool binary = false;
    std::vector<std::unique_ptr<DataObject>> objects;  // the top-level objects in file order
};

enum class ReadError { None, BadHeader, BadFloatSize, Compressed, Truncated, Syntax, TooDeep, BadData };

struct ReadResult {
    ReadError error = ReadError::None;
    std::string message;  // what is wrong and where (byte offset)
};

// Objects nested deeper than this are refused, so a hostile file cannot exhaust the stack.
inline constexpr int kMaxDepth = 128;

ReadResult ParseXFile(std::string_view bytes, ParsedFile& out);

}  // namespace orv::platform::d3dx9::xfile
