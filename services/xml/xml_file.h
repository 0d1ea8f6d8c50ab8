#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <tinyxml.h>

// Loading and saving XML files with TinyXML. A file is read whole through a platform stream and
// handed to TinyXML's parser only when that is safe: its parser descends one level of recursion per
// element level, so a deep enough nesting would overflow the stack.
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

// Replaces the tree with the contents of the file at `path` (a normalised path; CR LF and CR line
// ends read as LF). False, with the tree empty, when the file cannot be opened as a file (a folder
// cannot), nests deeper than kMaxXmlNesting, holds a zero byte, has anything but white space after
// the last node TinyXML can read at the document level, makes TinyXML report an error, or memory
// runs out.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path);

// Writes the tree to the file at `path`; false when that fails.
bool SaveXmlFile(const TiXmlDocument& document, const std::string& path);

}  // namespace orv
