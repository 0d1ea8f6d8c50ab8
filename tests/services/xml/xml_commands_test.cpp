// The XML commands called as compiled code calls them: through a bound command table, so that the
// generated validating entries check the document and element handles before the commands run.
// Files are real files in a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "host/binding/live_records.h"
#include "services/xml/xml_document.h"
#include "services/xml/xml_file.h"
#include "services/xml/xml_text_shape.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/hostile_paths.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

namespace fs = std::filesystem;

using test::BoundTable;
using test::ReadDisk;
using test::WriteDisk;

class XmlCommands : public ::testing::Test {
 protected:
    void SetUp() override {
        // SetUp runs after the members are built, so records that the bound table may hold are
        // already in the baseline and do not count as leaks.
        baselineRecords_ = LiveRecordCount();
        // The test's name is part of the folder name, so tests of this fixture do not see each
        // other's files. Removing the folder first clears what an interrupted run left, which
        // matters to tests that expect a file to be missing.
        folder_ = fs::temp_directory_path() /
                  ("orv_xml_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Tests may leave documents open. Closing them must bring the record count back to the
        // baseline, so an element handle that outlives its document fails the test here.
        CloseAllXmlDocuments();
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
        fs::remove_all(folder_);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // A text result as a string; "<none>" when the command left the cell unwritten.
    template <typename Command, typename... Args>
    std::string Text(Command command, Args... args) {
        char* text = nullptr;
        (cmd.*command)(&text, args...);
        // The text is copied before the cell is freed, because the returned string must not refer
        // to the freed memory.
        std::string value = text != nullptr ? text : "<none>";
        cmd.Free(text);
        return value;
    }
    std::string Value(std::uintptr_t doc, std::uintptr_t element) {
        return Text(&client::CommandCells::GetElementValueXML, doc, element);
    }
    // The texts of the root element's children, in order.
    std::vector<std::string> ChildTexts(std::uintptr_t doc) {
        // The walk ends at the first 0 handle. GetNextElementXML also gives 0 when the next
        // sibling is a comment, so this suits only parents whose children are elements throughout.
        std::vector<std::string> texts;
        for (std::uintptr_t child = cmd.GetFirstElementXML(doc, 0); child != 0;
             child = cmd.GetNextElementXML(doc, child))
            texts.push_back(Value(doc, child));
        return texts;
    }
    std::string Attribute(std::uintptr_t doc, const char* name, std::uintptr_t element) {
        return Text(&client::CommandCells::GetAttributeXML, doc, name, element);
    }
    std::string FirstAttribute(std::uintptr_t doc, std::uintptr_t element) {
        return Text(&client::CommandCells::GetFirstAttributeXML, doc, element);
    }
    std::string LastAttribute(std::uintptr_t doc, std::uintptr_t element) {
        return Text(&client::CommandCells::GetLastAttributeXML, doc, element);
    }

    // scene(name) > comment, camera(x, y, text), group > light(kind): nested elements, attributes and
    // a comment that comes before the elements of its parent.
    std::uintptr_t BuildScene() {
        // The parent handle 0 puts the scene element at the document level, where it becomes the
        // root. The element handles are dropped on return; they stay valid until the document is
        // closed, so nothing has to release them here.
        std::uintptr_t doc = cmd.MakeFileXML();
        std::uintptr_t scene = cmd.AddElementXML(doc, "scene", "", 0);
        cmd.AddAttributeXML(doc, "name", "level 1", scene);
        cmd.AddCommentXML(doc, "cameras follow", scene);
        std::uintptr_t camera = cmd.AddElementXML(doc, "camera", "front & <top>", scene);
        cmd.AddAttributeXML(doc, "x", "1", camera);
        cmd.AddAttributeXML(doc, "y", "2", camera);
        std::uintptr_t group = cmd.AddElementXML(doc, "group", "", scene);
        std::uintptr_t light = cmd.AddElementXML(doc, "light", "", group);
        cmd.AddAttributeXML(doc, "kind", "sun", light);
        return doc;
    }

    fs::path folder_;
    // With quiet probes a command that gets a bad handle is skipped and the test goes on; the
    // strict test at the end binds its own tables instead. This member must stay above cmd, whose
    // initializer uses it.
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();

 private:
    std::size_t baselineRecords_ = 0;
};

// These are the exact bytes of a saved scene: four blanks of indentation for each level, children
// in the order they were added, a text on the line of its tags, and &, < and > written as
// references.
constexpr const char* kSceneFile =
    "<?xml version=\"1.0\" ?>\n"
    "<scene name=\"level 1\">\n"
    "    <!--cameras follow-->\n"
    "    <camera x=\"1\" y=\"2\">front &amp; &lt;top&gt;</camera>\n"
    "    <group>\n"
    "        <light kind=\"sun\" />\n"
    "    </group>\n"
    "</scene>\n";

TEST_F(XmlCommands, ADocumentWithNestedElementsAttributesAndACommentSurvivesSaveAndLoad) {
    std::uintptr_t built = BuildScene();
    ASSERT_NE(built, 0u);
    const std::string file = PathOf("scene.xml");
    cmd.SaveFileXML(built, file.c_str());
    EXPECT_EQ(ReadDisk(file), kSceneFile);
    // The built document is closed before the file is opened, so what follows can only come from
    // the file.
    cmd.CloseFileXML(built);

    std::uintptr_t doc = cmd.OpenFileXML(file.c_str());
    ASSERT_NE(doc, 0u);
    // A 0 element handle stands for the root element.
    EXPECT_EQ(Attribute(doc, "name", 0), "level 1");
    // The three children are the comment, the camera and the group. The count takes children of
    // any kind and does not go down to the light inside the group.
    EXPECT_EQ(cmd.GetElementCountXML(doc, 0), 3);
    EXPECT_EQ(cmd.GetFirstElementXML(doc, 0), 0u) << "the first child is the comment";

    // The search by name passes over the comment, which GetFirstElementXML just above does not do.
    std::uintptr_t camera = cmd.GetElementXML(doc, "camera", 0);
    ASSERT_NE(camera, 0u);
    EXPECT_EQ(Value(doc, camera), "front & <top>");
    EXPECT_EQ(FirstAttribute(doc, camera), "1");
    EXPECT_EQ(LastAttribute(doc, camera), "2");
    EXPECT_EQ(Attribute(doc, "y", camera), "2");

    std::uintptr_t group = cmd.GetNextElementXML(doc, camera);
    std::uintptr_t light = cmd.GetFirstElementXML(doc, group);
    ASSERT_NE(light, 0u);
    EXPECT_EQ(Attribute(doc, "kind", light), "sun");
    EXPECT_EQ(Value(doc, light), "");
    EXPECT_EQ(cmd.GetElementCountXML(doc, light), 0);

    std::uintptr_t comment = cmd.GetElementXML(doc, "", 0);  // the first child of any kind
    EXPECT_NE(comment, 0u);
    // The two lookups return different handles, so only their IDs can show that both reached the
    // same comment.
    EXPECT_EQ(cmd.GetElementIdXML(doc, comment), cmd.GetElementIdXML(doc, cmd.GetElementXML(doc, "cameras follow", 0)));
    EXPECT_EQ(cmd.GetPreviousElementXML(doc, camera), 0u) << "the previous sibling is the comment";

    // Saving what was loaded writes the same bytes again.
    const std::string again = PathOf("again.xml");
    cmd.SaveFileXML(doc, again.c_str());
    EXPECT_EQ(ReadDisk(again), kSceneFile);
}

TEST_F(XmlCommands, WhatIsNoFileDoesNotOpenAsADocument) {
    // The lambda turns a refused open into 0, which is the result that "exit 0" is compared with.
    // A document opened from one of these paths gives 1 and fails.
    for (const test::HostilePath& hostile : test::HostileReadPaths(folder_, ".xml")) {
        EXPECT_EQ(test::RunBounded(hostile, [&] { return cmd.OpenFileXML(hostile.path.c_str()) == 0 ? 0 : 1; }),
                  "exit 0")
            << hostile.what;
    }
}

TEST_F(XmlCommands, ANewDocumentHoldsOnlyTheDeclarationUntilItsFirstElementBecomesTheRoot) {
    std::uintptr_t made = cmd.MakeFileXML();
    const std::string file = PathOf("empty.xml");
    cmd.SaveFileXML(made, file.c_str());
    EXPECT_EQ(ReadDisk(file), "<?xml version=\"1.0\" ?>\n");

    // The declaration-only file loads, and there is no root element for a 0 handle to stand for.
    std::uintptr_t doc = cmd.OpenFileXML(file.c_str());
    ASSERT_NE(doc, 0u);
    // Both the document made in memory and the one loaded from its file are tried, since a
    // document without a root can arise either way.
    for (std::uintptr_t d : {made, doc}) {
        EXPECT_EQ(cmd.GetFirstElementXML(d, 0), 0u);
        EXPECT_EQ(cmd.GetLastElementXML(d, 0), 0u);
        EXPECT_EQ(cmd.GetElementXML(d, "", 0), 0u);
        EXPECT_EQ(cmd.GetElementCountXML(d, 0), 0);
        // 0 is the ID of no element. Another test checks that a live element's ID is not 0.
        EXPECT_EQ(cmd.GetElementIdXML(d, 0), 0);
        EXPECT_EQ(Value(d, 0), "");
        EXPECT_EQ(FirstAttribute(d, 0), "");
        cmd.AddAttributeXML(d, "lost", "1", 0);  // no element to set it on
    }

    // A comment and an element added at the document level follow the declaration; the element is
    // the root that 0 handles stand for from then on.
    cmd.AddCommentXML(doc, "top", 0);
    std::uintptr_t root = cmd.AddElementXML(doc, "root", "", 0);
    // A second element at the document level becomes a sibling of the root and does not replace
    // it, so a 0 handle still means the first one.
    std::uintptr_t child = cmd.AddElementXML(doc, "child", "", 0 /* document level too */);
    EXPECT_EQ(cmd.GetElementIdXML(doc, 0), cmd.GetElementIdXML(doc, root));
    // Here 0 stands for the root as the starting point, and the step goes to its sibling and not
    // to a child.
    EXPECT_EQ(cmd.GetElementIdXML(doc, cmd.GetNextElementXML(doc, 0)), cmd.GetElementIdXML(doc, child));
    cmd.AddAttributeXML(doc, "on", "root", 0);
    cmd.SaveFileXML(doc, file.c_str());
    // The attribute set through handle 0 landed on the root and not on its sibling, and the
    // attribute "lost" from the time without a root left no trace.
    EXPECT_EQ(ReadDisk(file), "<?xml version=\"1.0\" ?>\n<!--top-->\n<root on=\"root\" />\n<child />\n");
}

TEST_F(XmlCommands, NavigationYieldsOnlyElementsAndCountsEveryChild) {
    std::uintptr_t doc = cmd.MakeFileXML();
    std::uintptr_t list = cmd.AddElementXML(doc, "list", "", 0);
    cmd.AddCommentXML(doc, "a", list);
    // The value "1" becomes a text node, a child of its own. That is why the count of this element
    // below is 1 and why "1" can be looked up by name.
    std::uintptr_t one = cmd.AddElementXML(doc, "one", "1", list);
    std::uintptr_t two = cmd.AddElementXML(doc, "two", "", list);
    cmd.AddCommentXML(doc, "z", list);

    // The four are two comments and two elements. Counting and stepping differ on purpose in these
    // checks: a step looks at the one neighbouring node and gives 0 if that is no element, without
    // going on to the next.
    EXPECT_EQ(cmd.GetElementCountXML(doc, list), 4);
    EXPECT_EQ(cmd.GetElementCountXML(doc, one), 1) << "its text";
    EXPECT_EQ(cmd.GetFirstElementXML(doc, list), 0u) << "the first child is a comment";
    EXPECT_EQ(cmd.GetLastElementXML(doc, list), 0u) << "the last child is a comment";
    EXPECT_EQ(cmd.GetNextElementXML(doc, two), 0u) << "followed by a comment";
    EXPECT_EQ(cmd.GetPreviousElementXML(doc, one), 0u) << "preceded by a comment";
    EXPECT_EQ(cmd.GetFirstElementXML(doc, one), 0u) << "its only child is a text";
    EXPECT_EQ(cmd.GetElementIdXML(doc, cmd.GetNextElementXML(doc, one)), cmd.GetElementIdXML(doc, two));
    EXPECT_EQ(cmd.GetElementIdXML(doc, cmd.GetPreviousElementXML(doc, two)), cmd.GetElementIdXML(doc, one));

    // By name: elements by tag, comments and texts by their text, case counting.
    EXPECT_EQ(cmd.GetElementIdXML(doc, cmd.GetElementXML(doc, "two", list)), cmd.GetElementIdXML(doc, two));
    EXPECT_NE(cmd.GetElementXML(doc, "z", list), 0u);
    EXPECT_NE(cmd.GetElementXML(doc, "1", one), 0u);
    EXPECT_EQ(cmd.GetElementXML(doc, "TWO", list), 0u);
    // An empty name asks for the first child of any kind, so the result is 0 only because there is
    // no child.
    EXPECT_EQ(cmd.GetElementXML(doc, "", two), 0u) << "no children";

    // The last child of its parent has no next element; a lone element has no neighbours at all.
    std::uintptr_t nested = cmd.AddElementXML(doc, "nested", "", two);
    EXPECT_EQ(cmd.GetNextElementXML(doc, nested), 0u);
    EXPECT_EQ(cmd.GetPreviousElementXML(doc, nested), 0u);
    EXPECT_EQ(cmd.GetElementIdXML(doc, cmd.GetLastElementXML(doc, two)), cmd.GetElementIdXML(doc, nested));
}

TEST_F(XmlCommands, EveryCommandMakesANewHandleButIdsStayEqualForTheSameNode) {
    std::uintptr_t doc = cmd.MakeFileXML();
    std::uintptr_t root = cmd.AddElementXML(doc, "root", "", 0);
    std::uintptr_t a = cmd.AddElementXML(doc, "a", "", root);
    cmd.AddElementXML(doc, "b", "", root);

    std::uintptr_t first = cmd.GetFirstElementXML(doc, root);
    std::uintptr_t second = cmd.GetFirstElementXML(doc, root);
    // Equal handles would mean that a handle is shared between calls. Code that wants to know
    // whether two handles mean the same node must compare the IDs, as the next lines do.
    EXPECT_NE(first, second);
    EXPECT_NE(first, a);
    EXPECT_EQ(cmd.GetElementIdXML(doc, first), cmd.GetElementIdXML(doc, second));
    EXPECT_EQ(cmd.GetElementIdXML(doc, first), cmd.GetElementIdXML(doc, a));
    EXPECT_NE(cmd.GetElementIdXML(doc, a), 0);

    // Different live nodes, also of another document, have different ids.
    std::uintptr_t other = cmd.MakeFileXML();
    std::uintptr_t otherRoot = cmd.AddElementXML(other, "root", "", 0);
    // The first four entries are different nodes in two documents, the third being "b", reached as
    // the last child because its own handle was not kept. The fifth is the root again, asked for
    // with handle 0.
    const std::int32_t ids[] = {cmd.GetElementIdXML(doc, root), cmd.GetElementIdXML(doc, a),
                                cmd.GetElementIdXML(doc, cmd.GetLastElementXML(doc, root)),
                                cmd.GetElementIdXML(other, otherRoot), cmd.GetElementIdXML(doc, 0)};
    // The loop compares the six pairs among the first four entries and leaves out the fifth, which
    // must equal the first.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
    EXPECT_EQ(ids[4], ids[0]) << "0 stands for the root";
}

TEST_F(XmlCommands, AttributesKeepTheirOrderAndAnExistingOneTakesTheNewValue) {
    std::uintptr_t doc = cmd.MakeFileXML();
    std::uintptr_t e = cmd.AddElementXML(doc, "e", "", 0);
    EXPECT_EQ(FirstAttribute(doc, e), "");
    cmd.AddAttributeXML(doc, "x", "1", e);
    cmd.AddAttributeXML(doc, "y", "2", e);
    EXPECT_EQ(FirstAttribute(doc, e), "1");
    EXPECT_EQ(LastAttribute(doc, e), "2");
    // Setting "x" again must change it in place. If it were removed and added anew, the first
    // attribute would be "2" and the last "3".
    cmd.AddAttributeXML(doc, "x", "3", e);
    EXPECT_EQ(FirstAttribute(doc, e), "3");
    EXPECT_EQ(LastAttribute(doc, e), "2");
    EXPECT_EQ(Attribute(doc, "x", e), "3");
    // Names are matched with their case, so "X" is as unknown as "missing", and both give an empty
    // text.
    EXPECT_EQ(Attribute(doc, "X", e), "");
    EXPECT_EQ(Attribute(doc, "missing", e), "");
}

TEST_F(XmlCommands, CommentsAndTextsTakeNoAttributesAndNoChildren) {
    std::uintptr_t doc = cmd.MakeFileXML();
    std::uintptr_t root = cmd.AddElementXML(doc, "root", "words", 0);
    cmd.AddCommentXML(doc, "note", root);
    // Texts and comments cannot be reached by the stepping commands, which yield elements only, so
    // the handles come from a lookup by content.
    std::uintptr_t text = cmd.GetElementXML(doc, "words", root);
    std::uintptr_t comment = cmd.GetElementXML(doc, "note", root);
    ASSERT_NE(text, 0u);
    ASSERT_NE(comment, 0u);

    for (std::uintptr_t node : {text, comment}) {
        cmd.AddAttributeXML(doc, "a", "1", node);
        EXPECT_EQ(FirstAttribute(doc, node), "");
        EXPECT_EQ(Attribute(doc, "a", node), "");
        // The value of a node is the text it holds as a child. The text node has no children, so
        // its value is empty although its content is "words".
        EXPECT_EQ(Value(doc, node), "");
        EXPECT_EQ(cmd.AddElementXML(doc, "inside", "x", node), 0u);
        // This command returns nothing, so the child count below is what shows that neither the
        // element nor the comment was added.
        cmd.AddCommentXML(doc, "inside", node);
        EXPECT_EQ(cmd.GetElementCountXML(doc, node), 0);
    }
    const std::string file = PathOf("words.xml");
    cmd.SaveFileXML(doc, file.c_str());
    // A text directly follows the start tag, while the comment after it gets a line and an
    // indentation of its own.
    EXPECT_EQ(ReadDisk(file), "<?xml version=\"1.0\" ?>\n<root>words\n    <!--note-->\n</root>\n");
    EXPECT_EQ(Value(doc, root), "words");
}

TEST_F(XmlCommands, NamesAndCommentsThatWouldNotReadBackAreNotAddedSoTheSavedFileLoads) {
    std::uintptr_t doc = cmd.MakeFileXML();
    std::uintptr_t root = cmd.AddElementXML(doc, "root", "", 0);
    // Each name is tried as a tag and as an attribute name: the empty one, one with a blank, two
    // with a bad first character and five with a character that has a meaning in markup.
    for (const char* name : {"", "a b", "1a", "-a", "a<b", "a/b", "a>b", "a=b", "a&b"}) {
        EXPECT_EQ(cmd.AddElementXML(doc, name, "text", root), 0u) << name;
        cmd.AddAttributeXML(doc, name, "value", root);
        EXPECT_EQ(FirstAttribute(doc, root), "") << name;
    }
    // The "-->" inside would end the comment early and leave "b" behind as text.
    cmd.AddCommentXML(doc, "a-->b", root);
    EXPECT_EQ(cmd.GetElementCountXML(doc, root), 0);

    // A digit, a hyphen, a dot or a colon is fine after the first character, and the last name
    // starts with a letter of two bytes in UTF-8.
    const char* names[] = {"a", "_x", "ns:item-1.2", "\xC3\xA9t\xC3\xA9"};
    for (const char* name : names) {
        // The new element's handle is passed straight on, so each name serves as tag, attribute
        // name and attribute value at once. The loop after loading relies on that.
        cmd.AddAttributeXML(doc, name, name, cmd.AddElementXML(doc, name, "", root));
    }
    // This one does read back. It is saved as "a--b-" followed by "-->", and the first "-->" in
    // "a--b--->" starts after the fifth character, which leaves "a--b-" whole.
    cmd.AddCommentXML(doc, "a--b-", root);
    const std::string file = PathOf("names.xml");
    cmd.SaveFileXML(doc, file.c_str());

    std::uintptr_t loaded = cmd.OpenFileXML(file.c_str());
    ASSERT_NE(loaded, 0u) << ReadDisk(file);
    // Four elements and the comment make five.
    EXPECT_EQ(cmd.GetElementCountXML(loaded, 0), 5);
    for (const char* name : names) EXPECT_EQ(Attribute(loaded, name, cmd.GetElementXML(loaded, name, 0)), name);
    EXPECT_NE(cmd.GetElementXML(loaded, "a--b-", 0), 0u);
}

TEST_F(XmlCommands, FilesThatCannotBeLoadedYieldNoDocumentAndLeaveNothingOpen) {
    // This path exists but is a folder, so it passes a mere check for existence and can only fail
    // when it is read as a file.
    fs::create_directories(folder_ / "folder.xml");
    std::string deep;  // deep enough to overflow the stack of a parser that had no limit
    std::string hiddenEnds;
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
        // A reader that takes the quoted "</a>" for an end tag sees each "<a>" closed at once and
        // counts a depth of 1; one that does not sees 100000 levels.
        hiddenEnds += "<a><?xml version=\"></a>\"?>";
    }
    // The end tags balance the start tags, so the deep text is well formed and has nothing but its
    // depth to be refused for.
    for (int i = 0; i < 100000; ++i) {
        deep += "</a>";
        hiddenEnds += "</a>";
    }
    std::string hiddenStarts;
    // 1000 rounds of 100 tags give 100000 start tags, placed inside quotes after "<1", which opens
    // no element.
    for (int i = 0; i < 1000; ++i) {
        hiddenStarts += "<1 \"";
        for (int j = 0; j < 100; ++j) hiddenStarts += "<a>";
        hiddenStarts += "\">";
    }
    struct Case {
        const char* name;
        // Because empty means not written, the case of an empty file holds a blank and a line end
        // instead. The type is a string with a length, since one case contains a zero byte; its
        // length 9 is 4 + 1 + 4, and without it the text would end at the zero.
        std::string bytes;  // not written when empty
    } cases[] = {
        {"missing.xml", ""},
        {"folder.xml", ""},
        {"empty.xml", " \n"},
        {"unclosed.xml", "<a><b></b>"},
        {"crossed.xml", "<a><b></a></b>"},
        {"attribute.xml", "<a x=\"1></a>"},
        {"bad_comment.xml", "<a><!-- never closed </a>"},
        {"deep.xml", deep},
        // TinyXML stops at these without an error and would drop what follows.
        {"text_after_root.xml", "<a>x</a>y<b/>"},
        {"zero_byte.xml", std::string("<a/>\0<b/>", 9)},
        {"bad_declaration.xml", "<?xml version <a>data</a>"},
        // TinyXML would keep an empty declaration for the instruction.
        {"stylesheet.xml", "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a.xsl\"?>\n<a/>"},
        // Declarations inside elements whose quoted values hide end tags from a nesting count.
        {"hidden_ends.xml", hiddenEnds},
        // Markup that TinyXML ends at its first ">", with quotes that would hide start tags.
        {"hidden_starts.xml", hiddenStarts},
        // "&" that starts no reference TinyXML reads, which it would drop.
        {"bare_ampersand.xml", "<a>Tom & Jerry</a>"},
        {"unknown_entity.xml", "<a x=\"&nbsp;\"/>"},
        {"zero_character.xml", "<a>&#0;</a>"},
        {"beyond_unicode.xml", "<a>&#x110000;</a>"},
        {"no_digits.xml", "<a>&#x;</a>"},
        {"wide_undeclared.xml", "<a>&#256;</a>"},  // not read as UTF-8: one byte per reference
        {"wide_latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>&#x20AC;</a>"},
        // Read as UTF-8, a byte that starts a character of several bytes without its continuation
        // bytes: TinyXML would take the "&" into the character (found by fuzz/xml_fuzz; the saved
        // file then read back otherwise), or read on past the end of the text.
        {"swallowed_reference.xml", "<?xml version=\"1.0\"?><a v=\"\xCF&lt;\"/>"},
        {"swallowed_text_reference.xml", "\xEF\xBB\xBF<a>x\xC3&amp;y</a>"},
        {"cut_character_at_end.xml", "<?xml version=\"1.0\"?><a>\xF0"},
        {"cut_character_inside.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xE2\x82</a>"},
        // TinyXML reads every encoding whose name starts with UTF-8 as UTF-8 (found by
        // fuzz/xml_fuzz: the pass took this one for bytes and let the cut character through).
        {"cut_character_named_alike.xml", "<?xml version=\"1.0\" encoding=\"UTF-8x\"?><a v=\"\xCF&lt;\"/>"},
    };
    // The checks in the loop read an empty list as "this load left nothing open", which holds only
    // if the list was empty before.
    ASSERT_EQ(XmlDocuments().first, nullptr);
    for (const Case& c : cases) {
        const std::string file = PathOf(c.name);
        if (!c.bytes.empty()) WriteDisk(file, c.bytes);
        const std::uintptr_t doc = cmd.OpenFileXML(file.c_str());
        EXPECT_EQ(doc, 0u) << c.name;
        cmd.CloseFileXML(doc);  // when the load wrongly succeeded, so that the next case starts clean
        EXPECT_EQ(XmlDocuments().first, nullptr) << c.name;
        if (!c.bytes.empty()) {
            // A load must not touch the file, even one that it refuses.
            EXPECT_EQ(ReadDisk(file), c.bytes) << c.name << " is left as it was";
        }
    }
    EXPECT_EQ(cmd.OpenFileXML("/dev/zero"), 0u) << "endless zero bytes are not read on";
    EXPECT_EQ(XmlDocuments().first, nullptr);
}

TEST_F(XmlCommands, LineEndsAByteOrderMarkWhiteSpaceAndAPlainDeclarationDoNotStopALoad) {
    // The value is that of attribute "v" of the root. The cases also show when references become
    // UTF-8: without a declaration &#xFF; gives the single byte FF, while after a declaration that
    // names no encoding &#233; gives the two bytes C3 A9.
    struct Case {
        const char* bytes;
        const char* value;
    } cases[] = {
        {"\xEF\xBB\xBF<a v=\"1\"/>", "1"},
        {"\r\n<a\r\nv=\"2\"\r\n/>\r\n\r\n", "2"},
        {"<a\rv=\"3\"/>\r", "3"},
        {"<a v=\"4\"/>\n<!--after-->\n<b/>\t", "4"},
        {"\xEF\xBB\xBF\n<?xml version='1.0' encoding=\"UTF-8\" standalone=\"yes\" ?>\n<a v=\"5\"/>", "5"},
        {"<a v=\"6\"><![CDATA[<?xml-stylesheet?> & ]]><!-- <?XML ?> & --></a>", "6"},
        {"<a v=\"&lt;7&gt;&#x26;&#38;&quot;&apos;&amp;&#xFF;\"/>", "<7>&&\"'&\xFF"},
        {"<?xml version=\"1.0\"?><a v=\"&#x10FFFF;&#233;\"/>", "\xF4\x8F\xBF\xBF\xC3\xA9"},
        // Whole characters of two to four bytes read as UTF-8; any byte reads as itself otherwise.
        {"<?xml version=\"1.0\"?><a v=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&lt;\"/>",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80<"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xCF&lt;\"/>", "\xCF<"},
        {"<a v=\"\xCF&lt;\xF0\"/>", "\xCF<\xF0"},
        {"<?xml version=\"1.0\" encoding=\"utf8-more\"?><a v=\"&#x20AC;\"/>", "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        const std::string file = PathOf("lenient.xml");
        WriteDisk(file, c.bytes);
        std::uintptr_t doc = cmd.OpenFileXML(file.c_str());
        // The check is an ASSERT, so the first case that does not load ends the test, and the
        // message shows its text.
        ASSERT_NE(doc, 0u) << c.bytes;
        EXPECT_EQ(Attribute(doc, "v", 0), c.value);
        // Each case writes the same file again, so the document is closed before the next round.
        cmd.CloseFileXML(doc);
    }
}

TEST_F(XmlCommands, TextsKeepEveryBlankAcrossSaveAndLoad) {
    // Reading drops the blanks at a text's ends and makes a run of them one, except those that
    // come from character references; a save must write the text so that it reads back whole.
    struct Case {
        const char* written;  // in the file
        const char* value;
    };
    // In "a &#32; b" the reference splits the blanks: one plain blank, one from the reference and
    // one plain blank again, which makes three. Plain blanks side by side would have been read as
    // one.
    const Case loaded[] = {
        {"&#32;leading", " leading"},
        {"trailing&#32;", "trailing "},
        {"&#32;&#x20;both&#32;&#32;", "  both  "},
        {"a&#32;&#32;&#32;b", "a   b"},
        {"a &#32; b", "a   b"},
        {"tab&#9;&#32;and&#10;&#32;line", "tab\t and\n line"},
    };
    // The file and the list of expected values grow together, so the order of the elements ties
    // each text to its value.
    std::string file = "<list>";
    std::vector<std::string> values;
    for (const Case& c : loaded) {
        file += std::string("<t>") + c.written + "</t>";
        values.push_back(c.value);
    }
    WriteDisk(PathOf("blanks.xml"), file + "</list>");
    std::uintptr_t doc = cmd.OpenFileXML(PathOf("blanks.xml").c_str());
    ASSERT_NE(doc, 0u);
    // The load is checked before anything is saved. Otherwise blanks lost in reading could pass
    // for blanks lost in saving.
    ASSERT_EQ(ChildTexts(doc), values);
    cmd.SaveFileXML(doc, PathOf("saved.xml").c_str());
    cmd.CloseFileXML(doc);
    doc = cmd.OpenFileXML(PathOf("saved.xml").c_str());
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(ChildTexts(doc), values);
    cmd.SaveFileXML(doc, PathOf("again.xml").c_str());
    // A second save of the reloaded document must give the same bytes, so the way blanks are
    // written is stable and does not grow with each round.
    EXPECT_EQ(ReadDisk(PathOf("again.xml")), ReadDisk(PathOf("saved.xml")));
    cmd.CloseFileXML(doc);

    // Texts the program adds, blanks alone among them.
    const std::vector<std::string> added = {" a ", "   ", "x  y", "\t lead", "end \n", "\n"};
    doc = cmd.MakeFileXML();
    const std::uintptr_t list = cmd.AddElementXML(doc, "list", "", 0);
    // The values are given raw, without references. It is up to the save to write them in a form
    // from which the reader does not drop blanks.
    for (const std::string& value : added) cmd.AddElementXML(doc, "t", value.c_str(), list);
    cmd.SaveFileXML(doc, PathOf("added.xml").c_str());
    cmd.CloseFileXML(doc);
    doc = cmd.OpenFileXML(PathOf("added.xml").c_str());
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(ChildTexts(doc), added);
    cmd.CloseFileXML(doc);
}

TEST_F(XmlCommands, NestingUpToTheLimitLoads) {
    // The limit itself must load and one level more must not, so an error of one in either
    // direction is caught.
    for (std::size_t levels : {kMaxXmlNesting, kMaxXmlNesting + 1}) {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i) text += "<a>";
        // The text inside the innermost element adds no level; only elements count.
        text += "deepest";
        for (std::size_t i = 0; i < levels; ++i) text += "</a>";
        const std::string file = PathOf("nested.xml");
        WriteDisk(file, text);
        std::uintptr_t doc = cmd.OpenFileXML(file.c_str());
        // One comparison covers both rounds: a handle is expected exactly when the level count is
        // within the limit.
        EXPECT_EQ(doc != 0, levels <= kMaxXmlNesting) << levels;
        cmd.CloseFileXML(doc);
    }
}

TEST(XmlNesting, CountsStartTagsAndPassesOverMarkupThatOpensNoElement) {
    // The depth is the greatest number of elements open at once. In "<a><b><c/></b><d/></a>" a
    // gives 1, b 2 and c 3, then b closes and d reaches 2 again, so the result is 3. An element
    // that closes itself still counts as a level.
    struct Case {
        const char* text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"plain text", 0},
        {"<a/>", 1},
        {"<a/><b/><c></c>", 1},
        {"<a><b><c/></b><d/></a>", 3},
        {"<?xml version=\"1.0\"?><!DOCTYPE a><a></a>", 1},
        {"<a><!-- <b><c> --></a>", 1},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a x=\"/>\" y='<b>'><b/></a>", 2},
        {"<a x=\"a/\"><b></b></a>", 2},
        {"<a>< b><1><-><_/><\xC3\xA9/>", 2},  // "<" and no letter: no start tag
        {"<a><b><c>", 3},                     // never closed
        {"</a></a><a><b/></a>", 2},           // stray end tags close nothing
        {"<a x=\"never closed", 1},
        {"<!-- never closed <a><b>", 0},
    };
    for (const Case& c : cases) {
        const XmlTextShape shape = ScanXmlText(c.text);
        // For the stray end tags the count must stay at 0 and not drop below it, or the depth of 2
        // that follows would come out wrong.
        EXPECT_EQ(shape.deepestNesting, c.depth) << c.text;
        EXPECT_FALSE(shape.unreadableDeclaration) << c.text;
    }
}

TEST_F(XmlCommands, PathsAreMadeAbsoluteAndASaveThatFailsChangesNothing) {
    std::uintptr_t doc = cmd.MakeFileXML();
    cmd.AddElementXML(doc, "kept", "", 0);
    // The current folder belongs to the whole process, so it is put back before the first check.
    // An ASSERT that left the test early would otherwise leave later tests in a folder that
    // TearDown removes.
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    cmd.SaveFileXML(doc, "sub\\local.xml");  // no folder "sub" yet: nothing is written
    // The outcome is only noted here and checked after the current folder is restored; the next
    // step creates the folder, so it could not be found out later.
    const bool savedWithoutFolder = fs::exists(folder_ / "sub");
    fs::create_directories(folder_ / "sub");
    cmd.SaveFileXML(doc, "sub\\local.xml");  // "\" is a separator
    // The file was saved under a name with "\" and is opened with "/", so both spellings must lead
    // to the same path.
    std::uintptr_t loaded = cmd.OpenFileXML("sub/local.xml");
    fs::current_path(previous);
    EXPECT_FALSE(savedWithoutFolder);
    EXPECT_EQ(ReadDisk(folder_ / "sub" / "local.xml"), "<?xml version=\"1.0\" ?>\n<kept />\n");
    ASSERT_NE(loaded, 0u);
    EXPECT_NE(cmd.GetElementIdXML(loaded, 0), 0);
    EXPECT_EQ(cmd.GetElementXML(loaded, "", 0), 0u) << "the root has no children";
}

TEST_F(XmlCommands, ClosingADocumentInvalidatesItAndEveryHandleOfIt) {
    std::uintptr_t doc = BuildScene();
    std::uintptr_t camera = cmd.GetElementXML(doc, "camera", 0);
    // The last child of the root is the group, which nothing follows.
    std::uintptr_t missing = cmd.GetNextElementXML(doc, cmd.GetLastElementXML(doc, 0));
    EXPECT_EQ(missing, 0u);
    // The second document stays open to show that closing one leaves the handles of another alive.
    // It also gives the calls below a valid document to go with a dead element.
    std::uintptr_t kept = cmd.MakeFileXML();
    std::uintptr_t keptRoot = cmd.AddElementXML(kept, "kept", "", 0);

    cmd.CloseFileXML(doc);
    EXPECT_FALSE(IsLiveRecord(doc, HandleType::Xml));
    EXPECT_FALSE(IsLiveRecord(camera, HandleType::XmlElement));
    EXPECT_TRUE(IsLiveRecord(keptRoot, HandleType::XmlElement));

    // The quiet probes skip every command given the closed document or its handles.
    char* text = nullptr;
    // The document is live and only the element handle is dead, so the element is checked on its
    // own. The cell is passed directly here to see that it is still null.
    cmd.GetAttributeXML(&text, kept, "x", camera);
    EXPECT_EQ(text, nullptr) << "the text cell stays unwritten";
    EXPECT_EQ(cmd.GetElementIdXML(kept, camera), 0);
    EXPECT_EQ(cmd.AddElementXML(kept, "lost", "", camera), 0u);
    EXPECT_EQ(cmd.AddElementXML(doc, "lost", "", 0), 0u);
    // Closing the same document a second time is skipped like the other commands and must not
    // disturb the open one.
    cmd.CloseFileXML(doc);
    EXPECT_EQ(cmd.GetElementCountXML(kept, 0), 0) << "nothing was added to the other document";

    // Shutdown closes what is still open.
    CloseAllXmlDocuments();
    EXPECT_EQ(XmlDocuments().first, nullptr);
    EXPECT_FALSE(IsLiveRecord(keptRoot, HandleType::XmlElement));
}

TEST_F(XmlCommands, AHandleOfOneDocumentUsedWithAnotherDiesWithTheDocumentThatHoldsItsNode) {
    std::uintptr_t a = cmd.MakeFileXML();
    std::uintptr_t aRoot = cmd.AddElementXML(a, "a", "", 0);
    std::uintptr_t b = cmd.MakeFileXML();
    cmd.AddElementXML(b, "b", "", 0);

    // Given b, but under a's element: the new element and the handles that reach it belong to a.
    std::uintptr_t added = cmd.AddElementXML(b, "added", "", aRoot);
    std::uintptr_t found = cmd.GetFirstElementXML(b, aRoot);
    ASSERT_NE(added, 0u);
    ASSERT_NE(found, 0u);
    EXPECT_EQ(cmd.GetElementIdXML(a, found), cmd.GetElementIdXML(b, added));
    // The new element is counted under a's root, and b's root, checked next, has gained nothing.
    EXPECT_EQ(cmd.GetElementCountXML(a, 0), 1);
    EXPECT_EQ(cmd.GetElementCountXML(b, 0), 0);

    cmd.CloseFileXML(a);
    // Both handles were made by calls that named b. If they were kept with b, they would survive
    // here and point to nodes that went away with a.
    EXPECT_FALSE(IsLiveRecord(added, HandleType::XmlElement));
    EXPECT_FALSE(IsLiveRecord(found, HandleType::XmlElement));
    EXPECT_EQ(cmd.GetElementCountXML(b, found), 0) << "skipped by the probe";
    EXPECT_EQ(cmd.GetElementCountXML(b, 0), 0);
}

TEST_F(XmlCommands, StrictChecksEndTheProgramNamingTheHandleTypeAndTheCommand) {
    // In this style the test binary is started again for each death test, so the child does not
    // inherit threads of the parent. Each statement below builds its own strict table for that
    // child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This is the common start of the expected message. EXPECT_EXIT matches it as a regular
    // expression against what the child writes to stderr, and the exit code wanted with it is 0.
    const std::string box = "caption=\"Debug Error\" icon=error buttons=OK text=\"Error: Invalid ";
    // The root handle dies with its document and is then used with a live one, so the message must
    // name the element and not the document. The call with 0 before it must pass, or the program
    // would end too early.
    EXPECT_EXIT(
        {
            BoundTable strict(kBindValidating);
            std::uintptr_t doc = strict.Cells().MakeFileXML();
            std::uintptr_t root = strict.Cells().AddElementXML(doc, "root", "", 0);
            std::uintptr_t other = strict.Cells().MakeFileXML();
            strict.Cells().CloseFileXML(doc);
            strict.Cells().GetElementIdXML(other, 0);  // 0 element handles are allowed
            strict.Cells().GetElementIdXML(other, root);
        },
        ::testing::ExitedWithCode(0), box + "xml element handle in function GetElementIdXML\"");
    // Here the document handle itself is closed, and the check stops the call before the command
    // can write to the path.
    EXPECT_EXIT(
        {
            BoundTable strict(kBindValidating);
            std::uintptr_t doc = strict.Cells().MakeFileXML();
            strict.Cells().CloseFileXML(doc);
            strict.Cells().SaveFileXML(doc, "/nowhere.xml");
        },
        ::testing::ExitedWithCode(0), box + "xml handle in function SaveFileXML\"");
    // A 0 document handle is refused, unlike a 0 element handle, which stands for the root.
    EXPECT_EXIT(BoundTable(kBindValidating).Cells().GetElementCountXML(0, 0), ::testing::ExitedWithCode(0),
                box + "xml handle in function GetElementCountXML\"");
}

}  // namespace
}  // namespace orv
