// The generator refuses a malformed catalogue with the line and the reason, so a mistake in the
// catalogue stops the build instead of binding a wrong entry.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Result {
    int status;
    std::string output;
    std::map<std::string, std::string> files;  // what was generated, by path under the output folder
};

Result Generate(const std::string& catalogue, const std::string& perFile = "") {
    auto dir = std::filesystem::temp_directory_path() / ("catalogue_gen_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "catalogue.txt") << catalogue;
    std::string command = std::string(CATALOGUE_GEN) + " " + (dir / "catalogue.txt").string() + " " + dir.string() +
                          " " + perFile + " 2>&1";
    Result r{0, {}, {}};
    FILE* p = ::popen(command.c_str(), "r");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
    r.status = ::pclose(p);
    std::error_code none;  // a refused catalogue leaves no gen folder
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "gen", none)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        r.files[std::filesystem::relative(entry.path(), dir).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(dir);
    return r;
}

TEST(CatalogueGen, RefusesMalformedLines) {
    struct Case {
        const char* catalogue;
        const char* message;
    };
    const Case cases[] = {
        {"11 A\n", ":1: slot 11 out of order, expected 10"},
        {"10 A\n12 B\n", ":2: slot 12 out of order, expected 11"},
        {"10 A sig=int(int\n", ":1: signature must be result(args)"},
        {"10 A sig=long(int)\n", ":1: unknown result kind: long"},
        {"10 A sig=int(int,short)\n", ":1: unknown argument kind: short"},
        {"10 A family=f sig=none(int) check=1:Entity\n", ":1: check names argument 1, which is not a handle"},
        {"10 A family=f sig=none(handle) check=2:Entity\n", ":1: check names argument 2, which is not a handle"},
        {"10 A check=1:Entity,1:Camera\n", ":1: argument checked twice"},
        {"10 A same=11\n11 B\n", ":1: same= must name a plain slot of the same command"},
        {"10 A same=10\n", ":1: same= and fixlast= name a later slot"},
        {"10 A fixlast=11:1\n11 A family=f sig=none()\n", ":1: fixlast= target has no argument to fix"},
        {"10 A fixlast=11:1 check=1:Entity\n11 A family=f sig=none(handle,int) check=1:Entity\n",
         ":1: a fixlast= slot takes its checks from its target"},
        {"10 A colour=red\n", ":1: unknown field: colour"},
        {"10 A-B\n", ":1: bad command name"},
        {"10 A sig=none()\n", ":1: a command with sig= needs family="},
        {"10 A family=f\n", ":1: family= belongs to the slot with the signature"},
        {"10 A family=f-g sig=none()\n", ":1: bad family name: f-g"},
    };
    for (const Case& c : cases) {
        Result r = Generate(c.catalogue);
        EXPECT_NE(r.status, 0) << c.catalogue;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.catalogue << " gave: " << r.output;
    }
}

TEST(CatalogueGen, AcceptsAWellFormedCatalogue) {
    Result r = Generate(
        "# comment\n10 A family=f sig=text(handle,float) check=1:Entity?\n11 B fixlast=12:1\n"
        "12 B family=g sig=none(int,int)\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // Each family gets its own declarations and entries; the fixed-argument slot goes with the
    // family of the slot it fixes.
    for (const char* path :
         {"gen/commands/f.h", "gen/commands/g.h", "gen/tables/f.cpp", "gen/tables/g.cpp", "gen/tables/unbuilt.cpp",
          "gen/tables/catalogue.cpp", "gen/client_commands.h", "gen/command_types.h"})
        EXPECT_EQ(r.files.count(path), 1u) << path;
    // The list of cell types gives the fixed-argument slot its own, shorter type, and its family.
    EXPECT_NE(r.files["gen/command_types.h"].find("X(10, A, f, void (*)(char**, std::uintptr_t, float))"),
              std::string::npos);
    EXPECT_NE(r.files["gen/command_types.h"].find("X(11, B, g, void (*)(std::int32_t))"), std::string::npos);
    EXPECT_NE(r.files["gen/command_types.h"].find("X(12, B, g, void (*)(std::int32_t, std::int32_t))"),
              std::string::npos);
    EXPECT_NE(r.files["gen/commands/f.h"].find(" A("), std::string::npos);
    EXPECT_EQ(r.files["gen/commands/f.h"].find(" B("), std::string::npos);
    EXPECT_NE(r.files["gen/tables/g.cpp"].find("Bare11("), std::string::npos);
    EXPECT_EQ(r.files["gen/tables/f.cpp"].find("Bare11("), std::string::npos);
}

// With a limit on commands per file, a family's entries are spread over <family>.cpp and
// <family>.partK.cpp in slot order, each entry in exactly one file; a fixed-argument slot goes with
// the slot it fixes; a limit that is not a positive number is refused.
TEST(CatalogueGen, SplitsAFamilysEntriesIntoFilesOfAtMostTheGivenCount) {
    const std::string catalogue =
        "10 A family=f sig=none()\n11 B family=f sig=none()\n12 C fixlast=14:0\n13 D family=g sig=none()\n"
        "14 C family=f sig=none(int)\n15 E family=f sig=none()\n16 F family=f sig=none()\n";
    Result r = Generate(catalogue, "2");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::map<std::string, std::vector<std::string>> expected = {
        {"gen/tables/f.cpp", {"Valid10(", "Valid11("}},
        {"gen/tables/f.part2.cpp", {"Valid14(", "Valid15(", "Bare12(", "Valid12("}},
        {"gen/tables/f.part3.cpp", {"Valid16("}},
        {"gen/tables/g.cpp", {"Valid13("}},
    };
    for (const auto& [path, entries] : expected) {
        ASSERT_EQ(r.files.count(path), 1u) << path;
        for (const auto& [other, unused] : expected)
            for (const std::string& entry : entries)
                EXPECT_EQ(r.files[other].find(entry) != std::string::npos, other == path) << entry << " in " << other;
    }
    EXPECT_EQ(r.files.count("gen/tables/f.part4.cpp"), 0u);
    EXPECT_EQ(r.files.count("gen/tables/g.part2.cpp"), 0u);
    for (const char* bad : {"0", "x"}) {
        Result refused = Generate(catalogue, bad);
        EXPECT_NE(refused.status, 0) << bad;
        EXPECT_NE(refused.output.find("usage: catalogue_gen"), std::string::npos) << refused.output;
    }
}

// A plug-in's table initialiser stores one constant per word, built or not, with no loop.
TEST(CatalogueGen, WritesAFlatPluginTableInitialiserOfEverySlot) {
    Result r = Generate("10 A same=12\n11 B\n12 A family=f sig=none()\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string& init = r.files["gen/plugin_table_init.h"];
    EXPECT_NE(init.find("kPluginSlotCount = 3;"), std::string::npos) << init;
    for (const char* store :
         {"table[0] = 2;", "table[1] = 3;", "table[2] = reinterpret_cast<std::uintptr_t>(freeCell);", "table[9] = 0;",
          "table[10] = reinterpret_cast<std::uintptr_t>(cells + 0);",
          "table[12] = reinterpret_cast<std::uintptr_t>(cells + 2);"})
        EXPECT_NE(init.find(store), std::string::npos) << store;
    EXPECT_EQ(init.find("table[13]"), std::string::npos);
    EXPECT_EQ(init.find("for ("), std::string::npos);
}

// The validating entries come in two tables: strict (ValidN) and quiet (ProbeN). Each entry looks
// its handles up in the registry inline, with no call through a validator, and hands a handle it
// did not find near its home slot to its ...Checked twin; a command without checks has one entry
// for both tables.
TEST(CatalogueGen, WritesStrictAndQuietEntriesThatCheckInline) {
    Result r = Generate("10 A family=f sig=int(handle,handle) check=1:Entity,2:Camera?\n11 C family=f sig=none(int)\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string& f = r.files["gen/tables/f.cpp"];
    for (const char* text :
         {"std::int32_t Valid10(", "std::int32_t Probe10(", "static std::int32_t Valid10Checked(",
          "static std::int32_t Probe10Checked(", "live_records::FoundNearHome(live, a1, HandleType::Entity)",
          "(a2 == 0 || live_records::FoundNearHome(live, a2, HandleType::Camera))",
          "CheckHandle(HandleType::Entity, a1);", "CheckHandleOrNull(HandleType::Camera, a2);",
          "if (!ProbeHandle(HandleType::Entity, a1)) {", "if (!ProbeHandleOrNull(HandleType::Camera, a2)) {",
          "void Valid11("})
        EXPECT_NE(f.find(text), std::string::npos) << text;
    EXPECT_EQ(f.find("Probe11"), std::string::npos);
    EXPECT_EQ(f.find("ValidatorCells"), std::string::npos);
    const std::string& probing = r.files["gen/tables/probing_table.cpp"];
    EXPECT_NE(probing.find("&Probe10)"), std::string::npos);
    EXPECT_NE(probing.find("&Valid11)"), std::string::npos);
    const std::string& validating = r.files["gen/tables/validating_table.cpp"];
    EXPECT_NE(validating.find("&Valid10)"), std::string::npos);
    EXPECT_NE(r.files["gen/tables/catalogue.cpp"].find("ValidatingEntryTable, ProbingEntryTable,"), std::string::npos);
}

}  // namespace
