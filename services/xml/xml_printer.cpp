/*
 * Turns a TinyXML tree into text by appending to one string that is handed down through the
 * helpers. PrintXmlDocument walks the top-level nodes, and AppendNode picks the form for each
 * node's kind. AppendNode and AppendElement call each other, so the recursion goes as deep as the
 * tree, and the depth passed along serves only the indentation. Ordinary text and attributes go
 * through AppendEscaped, while element names, CDATA, comments and unknown markup are written just
 * as the tree holds them.
 */
#include "services/xml/xml_printer.h"

#include <cctype>
#include <cstdio>

namespace orv::services {
namespace {

void Indent(std::string& out, int depth) {
    for (int i = 0; i < depth; ++i) out += "    ";
}

// TinyXML's escaping: the five markup characters by name, control characters as hexadecimal
// references. With `keepBlanks`, the blanks that reading a text would drop or merge become
// references too.
void AppendEscaped(std::string& out, const std::string& value, bool keepBlanks) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case ' ':
                // With `keepBlanks`, a blank at either end of the text or after another blank
                // becomes a reference. Two blanks between "a" and "b" give "a &#x20;b": the first
                // stays plain because "a" stands before it.
                if (keepBlanks && (i == 0 || i + 1 == value.size() || value[i - 1] == ' '))
                    out += "&#x20;";
                else
                    out += ' ';
                break;
            default:
                // The byte is unsigned, so UTF-8 bytes from 128 on do not count as control
                // characters and go out unchanged. A line feed becomes "&#x0A;", whose six
                // characters and closing zero fit the buffer.
                if (c < 32) {
                    char reference[8];
                    std::snprintf(reference, sizeof reference, "&#x%02X;", c);
                    out += reference;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

void AppendAttribute(std::string& out, const TiXmlAttribute& attribute) {
    const std::string value = attribute.ValueStr();
    // AppendEscaped replaces both kinds of quote in the value, so neither choice can end the
    // attribute early.
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    AppendEscaped(out, attribute.NameTStr(), false);
    out += '=';
    out += quote;
    AppendEscaped(out, value, false);
    out += quote;
}

void AppendNode(std::string& out, const TiXmlNode& node, int depth);

// Whether the text is made of white space alone, which TinyXML's reader drops even when it comes
// from references. Such a text is written as a CDATA section, which the reader keeps as it stands.
bool IsBlankOnly(const std::string& value) {
    // An empty text takes the ordinary path and writes nothing, instead of an empty CDATA section.
    if (value.empty()) return false;
    for (char c : value)
        if (std::isspace(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

void AppendElement(std::string& out, const TiXmlElement& element, int depth) {
    Indent(out, depth);
    out += '<';
    out += element.ValueStr();
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        out += ' ';
        AppendAttribute(out, *attribute);
    }
    const TiXmlNode* first = element.FirstChild();
    // Only an element without any child gets the short form; one that holds an empty text is
    // written as "<a></a>".
    if (first == nullptr) {
        out += " />";
        return;
    }
    out += '>';
    if (first == element.LastChild() && first->ToText() != nullptr) {
        AppendNode(out, *first, depth + 1);
    } else {
        for (const TiXmlNode* child = first; child != nullptr; child = child->NextSibling()) {
            // Line breaks go before children that are not text, since a break beside a text would
            // be added inside mixed content. An element "b" alone in "a" gives "<a>", then "<b />"
            // four blanks in, then "</a>" on its own line.
            if (child->ToText() == nullptr) out += '\n';
            AppendNode(out, *child, depth + 1);
        }
        out += '\n';
        Indent(out, depth);
    }
    out += "</";
    out += element.ValueStr();
    out += '>';
}

void AppendDeclaration(std::string& out, const TiXmlDeclaration& declaration) {
    out += "<?xml ";
    const std::pair<const char*, const char*> settings[] = {{"version", declaration.Version()},
                                                            {"encoding", declaration.Encoding()},
                                                            {"standalone", declaration.Standalone()}};
    for (const auto& [name, value] : settings) {
        // Settings that are missing or empty are left out, so a declaration with just a version
        // gives <?xml version="1.0" ?>.
        if (value == nullptr || *value == '\0') continue;
        out += name;
        out += "=\"";
        out += value;
        out += "\" ";
    }
    out += "?>";
}

void AppendNode(std::string& out, const TiXmlNode& node, int depth) {
    if (const TiXmlElement* element = node.ToElement()) {
        AppendElement(out, *element, depth);
    } else if (const TiXmlText* text = node.ToText()) {
        if (text->CDATA() || IsBlankOnly(text->ValueStr())) {
            // The break and indentation stand outside the section, where the reader drops them as
            // white space, so the value itself does not change.
            out += '\n';
            Indent(out, depth);
            out += "<![CDATA[";
            out += text->ValueStr();
            out += "]]>\n";
        } else {
            AppendEscaped(out, text->ValueStr(), true);
        }
    } else if (const TiXmlComment* comment = node.ToComment()) {
        Indent(out, depth);
        out += "<!--";
        out += comment->ValueStr();
        out += "-->";
    } else if (const TiXmlDeclaration* declaration = node.ToDeclaration()) {
        AppendDeclaration(out, *declaration);
    } else if (node.ToUnknown() != nullptr) {
        Indent(out, depth);
        out += '<';
        out += node.ValueStr();
        out += '>';
    }
}

}  // namespace

std::string PrintXmlDocument(const TiXmlDocument& document, bool byteOrderMark) {
    std::string out;
    // The mark must be the first three bytes, because the reader looks for it only at the start.
    if (byteOrderMark) out += "\xEF\xBB\xBF";
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling()) {
        AppendNode(out, *node, 0);
        out += '\n';
    }
    return out;
}

}  // namespace orv::services
