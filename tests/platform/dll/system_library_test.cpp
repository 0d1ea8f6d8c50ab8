// System libraries opened by soname at their first use: a library and its function are found, and
// a missing library or function gives null with a reason that names it.

#include "platform/dll/system_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orv::platform::dll {
namespace {

TEST(SystemLibrary, OpensByTheSonameAndFindsAFunctionThatWorks) {
    std::string error;
    void* library = OpenSystemLibrary("libm.so.6", &error);
    ASSERT_NE(library, nullptr) << error;
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(FindSystemFunction(library, "libm.so.6", "cos", cosine, &error)) << error;
    EXPECT_EQ(cosine(0.5), std::cos(0.5));
    EXPECT_EQ(error, "");
}

TEST(SystemLibrary, AMissingLibraryOrFunctionIsNullWithAReasonNamingIt) {
    std::string error;
    EXPECT_EQ(OpenSystemLibrary("liborv-no-such-library.so.0", &error), nullptr);
    EXPECT_EQ(error.rfind("could not load liborv-no-such-library.so.0: ", 0), 0u) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << "the loader's reason follows: " << error;

    void* library = OpenSystemLibrary("libm.so.6", &error);
    ASSERT_NE(library, nullptr) << error;
    void (*missing)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(FindSystemFunction(library, "libm.so.6", "orv_no_such_function", missing, &error));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(error, "libm.so.6 has no orv_no_such_function");
}

}  // namespace
}  // namespace orv::platform::dll
