// Runs a bound program that saves, loads and reads an XML document, and whose element handle of a
// closed document ends it through the strict check.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs/run_program.h"
#include "tests/support/system/disk_files.h"

namespace orv {

namespace {

std::string Box(const char* caption, const char* icon, const char* text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=" + icon + " buttons=OK text=\"" + text + "\"\n";
}

TEST(XmlProgram, ASavedDocumentLoadsAgainAndAHandleOfAClosedDocumentIsInvalid) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/xml_round_trip", folder.path());
    EXPECT_EQ(run.err,
              Box("XML", "none", "Ada in slot 3 of 2 nodes") +
                  Box("Debug Error", "error", "Error: Invalid xml element handle in function GetElementValueXML"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(test::ReadDisk(folder.path() / "save.xml"),
              "<?xml version=\"1.0\" ?>\n<save slot=\"3\">\n    <!--player-->\n    <name>Ada</name>\n</save>\n");
}

}  // namespace
}  // namespace orv
