// The text a saved XML document gets: TinyXML's own layout, except that a text's blanks that
// reading would drop or merge are written as references, so every text reads back whole.

#include "services/xml/xml_printer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv {
namespace {

using services::PrintXmlDocument;

// What TinyXML itself writes for the tree.
std::string TinyXmlText(const TiXmlDocument& document) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = ::open_memstream(&buffer, &size);
    document.SaveFile(stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TiXmlDocument Parsed(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    EXPECT_FALSE(document.Error()) << text;
    return document;
}

TEST(XmlPrinter, WritesTinyXmlsLayoutForTextsWithoutBlanksAtRisk) {
    const std::string cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a/>",
        "\xEF\xBB\xBF<a b=\"1\">x</a>",                                 // the byte-order mark is kept
        "<a q='say \"hi\"' r=\"it's &amp; &lt;\">one two</a>",          // quotes pick the other quote
        "<!DOCTYPE a><a><!--note--><b/>mixed text<c>in c</c>tail</a>",  // unknown, comment, mixed children
        "<a><![CDATA[ raw  <kept> ]]><b/></a>",                         // CDATA is written raw
        "<a>tab&#x09;and&#x0A;line</a>",                                // control characters as references
        "<a><b><c><d>deep</d></c></b></a>",
    };
    for (const std::string& text : cases) {
        const TiXmlDocument document = Parsed(text);
        EXPECT_EQ(PrintXmlDocument(document, text.starts_with("\xEF\xBB\xBF")), TinyXmlText(document)) << text;
    }
}

TEST(XmlPrinter, EveryTextReadsBackWithItsBlanks) {
    const std::string texts[] = {" leading", "trailing ", "two  inside", "   ", "\n\t", " a  b   c ", "x", "a \t b"};
    for (const std::string& value : texts) {
        TiXmlDocument document;
        TiXmlElement* root = new TiXmlElement("root");
        document.LinkEndChild(root);
        TiXmlElement* only = new TiXmlElement("only");
        root->LinkEndChild(only);
        only->LinkEndChild(new TiXmlText(value));  // the only child, written on the element's line
        TiXmlElement* mixed = new TiXmlElement("mixed");
        root->LinkEndChild(mixed);
        mixed->LinkEndChild(new TiXmlElement("first"));
        mixed->LinkEndChild(new TiXmlText(value));  // between elements, on lines of their own
        mixed->LinkEndChild(new TiXmlElement("last"));

        const TiXmlDocument reread = Parsed(PrintXmlDocument(document, false));
        const TiXmlElement* root2 = reread.RootElement();
        ASSERT_NE(root2, nullptr);
        const TiXmlNode* onlyText = root2->FirstChildElement("only")->FirstChild();
        ASSERT_NE(onlyText, nullptr) << "'" << value << "'";
        EXPECT_EQ(onlyText->ValueStr(), value);
        const TiXmlNode* middle = root2->FirstChildElement("mixed")->FirstChild()->NextSibling();
        ASSERT_NE(middle, nullptr);
        ASSERT_NE(middle->ToText(), nullptr) << "'" << value << "'";
        EXPECT_EQ(middle->ValueStr(), value);
    }
}

}  // namespace
}  // namespace orv
