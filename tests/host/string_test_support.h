#pragma once
// What the string tests share: a fixture that starts and ends with empty string state, and short
// ways to make and read strings.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/compiled/compiled_objects.h"
#include "host/binding/live_records.h"
#include "host/compiled/string_object.h"

namespace orv::test {

inline std::size_t CountNodes(const IntrusiveList& list) {
    std::size_t n = 0;
    for (const ListNode* node = list.first; node; node = node->next) ++n;
    return n;
}

inline StringObject* Temporary(const std::string& text) {
    return MakeStringObjectFromText(text.data(), static_cast<std::uint32_t>(text.size()));
}

// A string held by one holder, as a variable holds it.
inline StringObject* Held(const std::string& text) {
    StringObject* s = Temporary(text);
    s->refCount = 1;
    return s;
}

inline std::string Text(const StringObject* s) { return std::string(StringChars(s), StringLength(s)); }

inline std::size_t LiveStrings() { return CountNodes(Strings().liveObjects); }

inline bool IsFree(const StringObject* s) { return (s->flags & kObjectFree) != 0; }

// Every test ends with the shutdown of compiled objects, which must leave no string object,
// body, lend or live record behind; the sanitizer build adds that no memory is left either.
class StringStateTest : public ::testing::Test {
 protected:
    void SetUp() override { baselineRecords_ = LiveRecordCount(); }
    void TearDown() override {
        ShutdownCompiledObjects();
        const StringState& s = Strings();
        EXPECT_EQ(CountNodes(s.liveObjects) + CountNodes(s.freeObjects), 0u);
        EXPECT_EQ(CountNodes(s.bodiesInUse) + CountNodes(s.pooledBodies), 0u);
        for (const IntrusiveList& list : s.classFree) EXPECT_EQ(CountNodes(list), 0u);
        EXPECT_EQ(CountNodes(s.temporaryViews) + CountNodes(s.referenceViews), 0u);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }

 private:
    std::size_t baselineRecords_ = 0;
};

}  // namespace orv::test
