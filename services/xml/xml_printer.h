#pragma once
// The text of an XML file for a tree: the layout TinyXML writes (four blanks of indentation per
// level, a text that is an element's only child on the element's line, the UTF-8 byte-order mark first
// when asked: a document read from a file that began with one keeps it), with one difference that keeps every text
// whole. TinyXML's reader drops the blanks at the ends of a text and makes a run of blanks one, so a text's blank that
// reading would lose (the first, the last, and each one after another blank) is written as the character reference
// "&#x20;", which reading turns back into the blank; a text of white space alone, which reading drops whatever its
// form, is written as a CDATA section.
#include <tinyxml.h>

#include <string>

namespace orv::services {

std::string PrintXmlDocument(const TiXmlDocument& document, bool byteOrderMark);

}  // namespace orv::services
