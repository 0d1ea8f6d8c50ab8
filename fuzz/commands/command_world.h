#pragma once
// The live world a command script runs over: the engine assembled once for the process with a
// headless DX window, test sound devices and the scratch folder as its files' home; per input, a
// few objects of the common kinds made through the commands, the handles and texts the script's
// commands hand out, and at the end of the input every handle still live killed by its type.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::fuzz {

class CallWorld {
 public:
    // A handle a command returned (0 is dropped).
    void AddHandle(std::uintptr_t handle) {
        if (handle != 0) handles_.push_back(handle);
    }
    // One of the handles made in this input, chosen by `choice`: live, stale or of any type.
    std::uintptr_t MadeHandle(std::uint8_t choice) const {
        return handles_.empty() ? 0 : handles_[choice % handles_.size()];
    }
    // An address in this process that no record has.
    std::uintptr_t UnknownAddress() const { return reinterpret_cast<std::uintptr_t>(&floats_[8]); }
    // A text a command handed out in this input (copied), chosen by `choice`.
    void KeepText(const char* text) { texts_.emplace_back(text); }
    std::string EarlierText(std::uint8_t choice) const {
        return texts_.empty() ? std::string() : texts_[choice % texts_.size()];
    }
    // Room for what a command reads from or writes to a float pointer (at most a matrix).
    float* FloatBuffer() { return floats_; }

 private:
    friend CallWorld& StartWorld();
    friend void EndWorld(CallWorld& world);
    std::vector<std::uintptr_t> handles_;
    std::vector<std::string> texts_;
    float floats_[64] = {};
};

// Sets the engine up (once for the process: the first call takes a while, the graphics context
// above all, so the target makes it before its first input).
void SetUpEngine();
// Makes the input's objects (setting the engine up first if need be).
CallWorld& StartWorld();
// Kills every handle of the input that is still live and empties the scratch folder's files.
void EndWorld(CallWorld& world);

// A text as a path inside the scratch folder's files: every '/' and '\' turned into '_' and every
// ".." into "._", so that it names an entry of the current folder.
std::string InsideScratch(std::string text);
// The absolute path of a file of that name in the scratch folder's files.
std::string ScratchFile(std::string_view name);

}  // namespace orv::fuzz
