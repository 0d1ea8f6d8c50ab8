#pragma once
// An export's name together with the type of its function. Each export of a built-in module is
// declared once, in a header that both the module table that registers it and the callers that
// resolve it include: registering a function of another type under the declaration, or resolving it
// into a pointer of another type, does not compile (built_in_modules.h, library.h).
#include <type_traits>

namespace orv::platform::dll {

template <class Function>
struct TypedExport {
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>,
                  "an export is declared with its function pointer type");
    const char* name;
};

}  // namespace orv::platform::dll
