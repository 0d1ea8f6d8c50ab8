#pragma once
// The message box that the program's notices show, with the language's codes for its buttons, icons
// and answers.
#include <cstdint>

namespace orv::host {

// Shows a modal message box and returns the button pressed, in the language's codes.
//
// type (low 16 bits): 2 OK/Cancel, 4 Abort/Retry/Ignore, 8 Retry/Cancel, 16 Yes/No,
//                     32 Yes/No/Cancel, anything else OK.
// kind (low 16 bits): 1 warning, 2 information, 4 question, 8 error, anything else no icon.
// answer: OK 5, Cancel (or the close button) 2, Abort 1, Retry 6, Ignore 3, Yes 7, No 4,
//         anything else 0.
// An empty or null caption shows as "Notice". The box is task-modal, in the foreground and topmost.
std::int32_t ShowMessageBox(const char* text, std::int32_t type, std::int32_t kind, std::uintptr_t window,
                            const char* caption);

}  // namespace orv::host
