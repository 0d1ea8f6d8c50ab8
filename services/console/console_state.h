#pragma once
// The console: the process's own terminal, which the program opens on demand and writes to. Two
// process-wide flags: the console is open (this engine opened it and has not closed it), and the
// console was closed by the user (the terminal hung up, or its input ended), which ends the program
// at the main thread's next main-loop step or console wait. A program thread's End sets the closed
// flag too, to have the main thread end the program.
#include <string_view>

namespace orv::services::console {

// Start-up: the console not open and not closed.
void ResetConsoleState();

bool IsConsoleClosed();
void SetConsoleClosed(bool closed);

// Opens the console when it is not open and the process has an output to write to; from then on a
// hang-up of the terminal counts as the user closing the console. A second call does nothing.
void OpenConsole();
// Closes the console when it is open: writes are dropped until it is opened again.
void CloseConsole();
bool IsConsoleOpen();

// Writes the text's bytes at the cursor when the console is open; nothing otherwise. False when a
// write was tried and failed; a reader that is gone counts as the user closing the console.
bool WriteToConsole(std::string_view text);

}  // namespace orv::services::console
