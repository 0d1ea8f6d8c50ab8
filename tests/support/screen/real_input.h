#pragma once
// The real keyboard and mouse as the desktop tests drive them: xdotool (scripts/setup installs it)
// against the display DISPLAY names, as a person at that display would type and click.
#include <string>
#include <vector>

namespace orv::test {

// Whether xdotool can be run; the reason in *problem when not.
bool RealInputAvailable(std::string* problem);

// Runs xdotool with the arguments (one command and its options each, e.g. {"mousemove", "--sync",
// "100", "200"}) and waits for it to end; true when it ended with 0.
bool Xdotool(const std::vector<std::string>& arguments);

}  // namespace orv::test
