#pragma once
// The lines a bound program's message boxes leave on standard error, split into the texts of the
// boxes with a given caption (information icon, OK button) and every other line; and the readings
// of programs that show one "label x y z extra" line per box.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orv::test {

struct ProgramNotices {
    std::vector<std::string> texts;  // the text of each box with the caption, in order
    std::vector<std::string> other;  // every other line
};

inline ProgramNotices SplitProgramNotices(const std::string& err, const std::string& caption) {
    ProgramNotices notices;
    const std::string head = "[MessageBox] caption=\"" + caption + "\" icon=information buttons=OK text=\"";
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(head, 0) == 0)
            notices.texts.push_back(line.substr(head.size(), line.size() - head.size() - 1));
        else
            notices.other.push_back(line);
    }
    return notices;
}

// One reading a program showed: a label, three numbers and a count.
struct ShownValues {
    std::string label;
    float x, y, z;
    int extra;
};

inline std::vector<ShownValues> ParseShownValues(const std::vector<std::string>& texts) {
    std::vector<ShownValues> shown;
    for (const std::string& notice : texts) {
        std::istringstream text(notice);
        ShownValues s{};
        text >> s.label >> s.x >> s.y >> s.z >> s.extra;
        shown.push_back(s);
    }
    return shown;
}

// Compares the readings in order: labels and counts exactly, numbers within `tolerance`.
inline void ExpectShownValues(const std::vector<ShownValues>& shown, const std::vector<ShownValues>& expected,
                              float tolerance) {
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].label, expected[i].label);
        EXPECT_NEAR(shown[i].x, expected[i].x, tolerance) << expected[i].label;
        EXPECT_NEAR(shown[i].y, expected[i].y, tolerance) << expected[i].label;
        EXPECT_NEAR(shown[i].z, expected[i].z, tolerance) << expected[i].label;
        EXPECT_EQ(shown[i].extra, expected[i].extra) << expected[i].label;
    }
}

}  // namespace orv::test
