#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <tinyxml.h>

// Loading and saving XML files with TinyXML, safe against the inputs that would bring TinyXML down:
// its parser descends one level of recursion per element level, so a deep enough nesting overflows
// the stack, and it sizes its buffer from the stream's end position, which a folder does not have.
namespace orv {

// The deepest element nesting a loaded file may have. Far above what documents use, far below what
// the parser's recursion can take on any thread's stack (it needs some hundred bytes per level).
inline constexpr std::size_t kMaxXmlNesting = 1000;

// How deep the elements of the text nest, as the parser would descend: every start tag opens a
// level, every end tag and every empty-element tag closes one; comments, CDATA sections,
// declarations, processing instructions and "<!" markup open none, and quoted attribute values are
// passed over. Counts every start tag even when the text is not well-formed, so it never gives less
// than the parser would descend.
std::size_t DeepestXmlNesting(std::string_view text);

// Replaces the tree with the contents of the file at `path` (a normalised path). False, with the
// tree empty, when the file cannot be opened as a file, nests deeper than kMaxXmlNesting, is not
// well-formed as TinyXML reads it, or memory runs out.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path);

// Writes the tree to the file at `path`; false when that fails.
bool SaveXmlFile(const TiXmlDocument& document, const std::string& path);

}  // namespace orv
