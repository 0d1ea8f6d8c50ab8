#pragma once
// The first stage of the .x reader: the bytes of a text or binary .x file turned into a tree of data
// objects. Each object keeps its type name, its own name, the values of its members in file order
// (numbers and strings; separators and the layout of nested structures carry no meaning, see the
// format note's reading strategy), its child objects and the names it references. Template
// definitions are skipped.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::d3dx9::xfile {

// A member value: a number, or a string (then `number` is its place in the object's strings).
struct Value {
    bool isString = false;
    double number = 0;
};

struct DataObject {
    std::string type;
    std::string name;
    std::vector<Value> values;
    std::vector<std::string> strings;  // the string values, in order
    std::vector<std::unique_ptr<DataObject>> children;
    std::vector<std::string> references;  // `{ Name }` children, in order
};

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
