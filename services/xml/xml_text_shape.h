#pragma once
// A pass over the text of an XML file before TinyXML parses it, which finds what TinyXML would not
// read safely or whole. It follows TinyXML's own markup rules: "<!--" comments and "<![CDATA["
// sections run to their ends, "<" and a letter, "_" or a byte from 127 on starts an element whose
// tag runs to the first ">" outside quotes, "<?xml" in any case is a declaration, and any other
// markup ("<!", "<?", "<" and anything else) runs to its first ">".
#include <cstddef>
#include <string_view>

namespace orv::services {

// What the pass over a text finds.
struct XmlTextShape {
    // How deep the elements nest, as the parser would descend: every start tag ("<" and a letter,
    // "_" or a byte from 127 on) opens a level, every end tag and every empty-element tag closes
    // one; comments, CDATA sections, processing instructions, "<!" and other markup open none, and
    // quoted attribute values of start tags are passed over. Every start tag counts even when the
    // text is not well-formed, so this is never less than the parser would descend.
    std::size_t deepestNesting = 0;
    // Whether the text holds "<?xml" markup (in any case) other than one declaration at its start
    // (after a byte-order mark and white space) in the plain XML form: "<?xml", then version,
    // encoding and standalone settings whose quoted values are letters, digits, ".", "_" and "-",
    // then "?>". The pass stops at such markup.
    bool unreadableDeclaration = false;
    // Whether a "&" in text or in a start tag starts no reference that TinyXML reads whole (it would
    // drop the "&" or cut the character): "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", or "&#" with
    // decimal or "&#x" with hexadecimal digits, then ";", naming a character from 1 up to the
    // largest in Unicode when TinyXML reads the text as UTF-8 (it starts with the byte-order mark,
    // or its declaration names no encoding or one that starts with "UTF-8" or "UTF8" in any case),
    // else up to 255. The pass stops at such a "&".
    bool brokenReference = false;
    // Whether the text, when TinyXML reads it as UTF-8, holds a byte that starts a character of
    // several bytes (0xC2 to 0xF4) without that many bytes from 0x80 to 0xBF following it. TinyXML
    // takes the bytes that follow such a byte for the rest of its character whatever they are, so
    // it would swallow a quote, "<" or "&" and read the text otherwise than this pass does, or
    // read past the text's end.
    bool brokenCharacter = false;
};
XmlTextShape ScanXmlText(std::string_view text);

}  // namespace orv::services
