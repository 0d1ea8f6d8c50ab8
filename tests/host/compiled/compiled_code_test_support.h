#pragma once
// What the array, user-type and DATA tests share: a program's constant empty string, bound as the
// program's, and a fixture that ends every test with the shutdown of compiled-code objects (which
// must leave no string behind) and unbinds the program.

#include <gtest/gtest.h>

#include <cstdint>

#include "host/compiled/string_object.h"
#include "host/image/program_image.h"
#include "tests/host/compiled/string_test_support.h"

namespace orv::test {

using namespace orv::host;

// A constant empty string laid out as the image lays out its own.
struct ConstantEmptyString {
    ConstantEmptyString() {
        body.chars = chars;
        body.refCount = 1;
        body.capacity = 1;
        object.tag = host::HandleType::TzStrObj;
        object.self = reinterpret_cast<std::uintptr_t>(&object);
        object.body = &body;
        object.refCount = 1;
        object.lendNode.owner = &object;
    }
    char chars[1] = {0};
    host::StringBody body{};
    host::StringObject object{};
};

class CompiledCodeTest : public StringStateTest {
 protected:
    void SetUp() override {
        StringStateTest::SetUp();
        program_.emptyString = &empty_.object;
        host::SetBoundProgram(program_);
    }
    void TearDown() override {
        StringStateTest::TearDown();
        host::SetBoundProgram(host::BoundProgram{});
    }
    // Binds the program again after a test changed program_.
    void Rebind() { host::SetBoundProgram(program_); }

    host::StringObject* Empty() { return &empty_.object; }
    std::int32_t EmptyHolders() const { return empty_.object.refCount - 1; }

    host::BoundProgram program_;
    ConstantEmptyString empty_;
};

}  // namespace orv::test
