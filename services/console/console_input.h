#pragma once
// Reading the console: a key press and an edited line. Both keep the engine running between their
// polls (a Pause of 1 ms, which runs a main-loop step) and end the program when the console is
// closed meanwhile. From a terminal, keys come in raw mode and what was typed before the prompt
// shows does not count (the terminal is switched and cleared first, so that nothing typed after
// the prompt appeared is lost); from other input (a pipe, a file) the bytes are read as they come,
// and no byte past the key or the line is used up.
#include <string>

namespace orv::services::console {

// Writes the prompt and waits for a key pressed after the wait began.
void WaitForConsoleKey(const char* prompt);

// Writes the prompt and reads one line, edited with Backspace and ended by Enter. False when there
// is no line: no input to read, a failed write of the typing, or the program could not be ended
// when the console was closed.
bool ReadConsoleLine(const char* prompt, std::string& line);

// Forgets a key half read (start-up).
void ResetConsoleInput();

}  // namespace orv::services::console
