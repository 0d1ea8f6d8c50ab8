// Runs a bound program that works on its own matrices and vectors with the matrix and vector
// commands, and reads back the numbers it shows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

struct Shown {
    std::string label;
    float x, y, z;
    int extra;
};

// The program's message boxes: one line each, the numbers inside text="...".
std::vector<Shown> ShownLines(const std::string& err) {
    std::vector<Shown> lines;
    std::istringstream in(err);
    std::string line;
    const std::string head = "[MessageBox] caption=\"Math\" icon=information buttons=OK text=\"";
    while (std::getline(in, line)) {
        if (line.rfind(head, 0) != 0 || line.back() != '"') {
            ADD_FAILURE() << "unexpected line: " << line;
            continue;
        }
        std::istringstream text(line.substr(head.size(), line.size() - head.size() - 1));
        Shown s{};
        text >> s.label >> s.x >> s.y >> s.z >> s.extra;
        EXPECT_TRUE(text) << line;
        lines.push_back(s);
    }
    return lines;
}

TEST(MatrixVectorProgram, WorksOnMatricesAndVectorsInItsOwnMemory) {
    test::ScratchFolder folder;
    const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/matrix_vector", folder.path());
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<Shown> expected = {
        {"pitched", 0, -0.5f, 0.866025f, 0},  // positive pitch turns +z down
        {"moved", 1, 1.5f, 3.866025f, 0},     // the rotation, then the translation
        {"undone", 0, 0, 1, 0},               // the inverse takes the point back
        {"angles", 20, 40, 60, 0},
        {"aim", -90, 0, 0, 0},  // straight up
        {"pointed", 0, 5, 0, 0},
        {"unit", 0, 0.6f, 0.8f, 1},
        {"zero", 0, 0, 0, 0},
    };
    const std::vector<Shown> shown = ShownLines(run.err);
    ASSERT_EQ(shown.size(), expected.size()) << run.err;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(shown[i].label, expected[i].label);
        EXPECT_NEAR(shown[i].x, expected[i].x, 1e-4f);
        EXPECT_NEAR(shown[i].y, expected[i].y, 1e-4f);
        EXPECT_NEAR(shown[i].z, expected[i].z, 1e-4f);
        EXPECT_EQ(shown[i].extra, expected[i].extra);
    }
}

}  // namespace
}  // namespace orv
