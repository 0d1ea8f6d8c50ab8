#pragma once
// The fatal "Debug Error" box and the end of the program that follows it.

namespace orv::host {

// Shows the fatal "Debug Error" box with `text` and ends the program. It returns inside a user
// callback, where the program cannot be ended, and on the main thread during start-up (before the
// run saved its end point), where it marks start-up failed so that start-up shuts down what it
// brought up and reports failure. Everywhere else either the end of program takes over or, when
// the program cannot be ended from here, the process ends with exit code 0.
void ShowDebugErrorAndEnd(const char* text);

// As ShowDebugErrorAndEnd, for callers that can never return to their caller (an entry whose
// arguments it cannot know): the process ends even where the end of program would not.
[[noreturn]] void StopWithDebugError(const char* text);

}  // namespace orv::host
