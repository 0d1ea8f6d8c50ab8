#pragma once
// What the string tests share: a fixture that starts and ends with empty string state, and short
// ways to make and read strings.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/binding/live_records.h"
#include "host/compiled/compiled_objects.h"
#include "host/compiled/string_object.h"

namespace orv::test {

using namespace orv::host;

template <class T>
inline std::size_t CountNodes(const IntrusiveList<T>& list) {
    std::size_t n = 0;
    for (const auto* node = list.first; node; node = node->next) ++n;
    return n;
}

inline host::StringObject* Temporary(const std::string& text) {
    return host::MakeStringObjectFromText(text.data(), static_cast<std::uint32_t>(text.size()));
}

// A string held by one holder, as a variable holds it.
inline host::StringObject* Held(const std::string& text) {
    host::StringObject* s = Temporary(text);
    s->refCount = 1;
    return s;
}

inline std::string Text(const host::StringObject* s) {
    return std::string(host::StringChars(s), host::StringLength(s));
}

inline std::size_t LiveStrings() { return CountNodes(Strings().liveObjects); }

inline bool IsFree(const host::StringObject* s) { return (s->flags & host::kObjectFree) != 0; }

// Every test ends with the shutdown of compiled objects, which must leave no string object,
// body, lend or live record behind; the sanitizer build adds that no memory is left either.
class StringStateTest : public ::testing::Test {
 protected:
    void SetUp() override { baselineRecords_ = host::LiveRecordCount(); }
    void TearDown() override {
        host::ShutdownCompiledObjects();
        const StringState& s = Strings();
        EXPECT_EQ(CountNodes(s.liveObjects) + CountNodes(s.freeObjects), 0u);
        EXPECT_EQ(CountNodes(s.bodiesInUse) + CountNodes(s.pooledBodies), 0u);
        for (const auto& list : s.classFree) EXPECT_EQ(CountNodes(list), 0u);
        EXPECT_EQ(CountNodes(s.temporaryViews) + CountNodes(s.referenceViews), 0u);
        EXPECT_EQ(host::LiveRecordCount(), baselineRecords_);
    }

 private:
    std::size_t baselineRecords_ = 0;
};

}  // namespace orv::test
