#pragma once
// The clipboard that a bound program run by RunProgram in `folder` sees: its XDG_RUNTIME_DIR is
// the folder, so the test reaches that clipboard by pointing its own XDG_RUNTIME_DIR there for the
// one call.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clipboard/clipboard_store.h"

namespace orv::test {

template <class F>
auto WithClipboardOf(const std::filesystem::path& folder, F&& call) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    auto result = call();
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    return result;
}

inline bool SetClipboardIn(const std::filesystem::path& folder, const std::string& text) {
    return WithClipboardOf(folder, [&] { return platform::clipboard::StoreClipboardText(text.data(), text.size()); });
}

inline std::string ClipboardIn(const std::filesystem::path& folder) {
    return WithClipboardOf(folder, [] {
        std::string text;
        platform::clipboard::LoadClipboardText(text);
        return text;
    });
}

}  // namespace orv::test
