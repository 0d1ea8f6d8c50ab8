#pragma once
// Loading and saving XML files with TinyXML. A file is read whole through a platform stream, and its
// text is handed to TinyXML's parser only after a pass over it has shown that the parser will read
// it safely and whole:
// - the parser descends one level of recursion per element level, so a deep enough nesting would
//   overflow the stack;
// - the parser takes every "<?xml" markup, in any case, for the XML declaration and keeps only its
//   version, encoding and standalone settings: it would drop a processing instruction such as
//   "<?xml-stylesheet ...?>", end the document without an error at a declaration it cannot read,
//   and pass over quoted "</" and ">" inside a declaration, which would throw the nesting count off;
// - the parser drops a "&" that starts no reference it knows;
// - reading a text as UTF-8, the parser takes the bytes after a byte that starts a character of
//   several bytes for the rest of that character, whatever they are.
#include <tinyxml.h>

#include <cstddef>
#include <string>

#include "services/xml/xml_text_shape.h"

namespace orv::services {

// The deepest element nesting a loaded file may have. Far above what documents use, far below what
// the parser's recursion can take on any thread's stack (it needs some hundred bytes per level).
inline constexpr std::size_t kMaxXmlNesting = 1000;

// Replaces the tree with the contents of the file at `path` (a normalised path; CR LF and CR line
// ends read as LF). False, with the tree empty, when the file cannot be opened as a file (a folder
// cannot), holds a zero byte, nests deeper than kMaxXmlNesting, has an unreadable declaration, a
// broken reference or (read as UTF-8) a broken character, has anything but white space after the last node TinyXML can
// read at the document level, makes TinyXML report an error, or memory runs out. `byteOrderMark` tells whether the file
// began with the UTF-8 byte-order mark.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path, bool& byteOrderMark);

// Writes the tree to the file at `path` (see PrintXmlDocument: every text reads back whole); false
// when that fails.
bool SaveXmlFile(const TiXmlDocument& document, const std::string& path, bool byteOrderMark);

}  // namespace orv::services
