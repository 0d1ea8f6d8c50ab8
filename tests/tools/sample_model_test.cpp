// The sample keyed model: the counts that the converter's tests expect back from the .x file are
// the counts the text declares, and every field is written as its reader finds it (the key, then
// each value closed by " |").

#include "tools/sample_3kv/sample_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/system/scratch_folder.h"

namespace orv {
namespace {

// The values that follow each occurrence of `key`, read as the loader reads them: from just after
// the key up to the next " |".
std::vector<long> Values(const std::string& text, const std::string& key) {
    std::vector<long> values;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = text.find(" |", start);
        EXPECT_NE(end, std::string::npos) << key;
        values.push_back(std::strtol(text.substr(start, end - start).c_str(), nullptr, 10));
    }
    return values;
}

long Sum(const std::vector<long>& values) {
    long sum = 0;
    for (long v : values) sum += v;
    return sum;
}

TEST(SampleModel, DeclaresTheCountsThatItsConversionIsCheckedAgainst) {
    const std::string text = tools::SampleModelText();
    EXPECT_EQ(Values(text, "ObjectsCount |"), std::vector<long>{1});
    EXPECT_EQ(Values(text, "Limbs |"), std::vector<long>{static_cast<long>(tools::kSampleLimbCount)});
    EXPECT_EQ(Values(text, "LimbName |").size(), tools::kSampleLimbCount);
    EXPECT_EQ(Sum(Values(text, "VertexCount |")), static_cast<long>(tools::kSampleVertexCount));
    EXPECT_EQ(Values(text, "Pos |").size(), tools::kSampleVertexCount);
    EXPECT_EQ(Sum(Values(text, "VertIndexCount |")), 3 * static_cast<long>(tools::kSampleTriangleCount));
    EXPECT_EQ(Values(text, "Index |").size(), tools::kSampleTriangleCount);
    EXPECT_EQ(Values(text, "KeySet |").size(), tools::kSampleKeyCount);
    EXPECT_EQ(Values(text, "AnimationObjectFrames |"), std::vector<long>{1});
    EXPECT_NE(text.find("EndObjectFrames |"), std::string::npos);
    // No texture: every limb names none, so its colour is used.
    for (std::size_t at = text.find("FileNamed |"); at != std::string::npos; at = text.find("FileNamed |", at + 1))
        EXPECT_EQ(text.compare(at, 13, "FileNamed | |"), 0);
}

TEST(SampleModel, IsWrittenWholeOrReportsThatItWasNot) {
    const test::ScratchFolder scratch;  // goes with the file when the test ends, passed or failed
    const std::string path = scratch.File("sample.3kv");
    ASSERT_TRUE(tools::WriteSampleModel(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string read(tools::SampleModelText().size() + 1, '\0');
    read.resize(std::fread(read.data(), 1, read.size(), file));
    std::fclose(file);
    EXPECT_EQ(read, tools::SampleModelText());
    EXPECT_FALSE(tools::WriteSampleModel("/nonexistent-folder-of-the-test/sample.3kv"));
}

}  // namespace
}  // namespace orv
