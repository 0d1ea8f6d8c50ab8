#pragma once

// The terminal's hang-up (its window was closed, or the connection to it dropped): the system's
// SIGHUP, which otherwise ends the process on the spot.
namespace orv::platform::console {

// Runs inside the signal handler, on whichever thread the signal reached: it may only do what is
// safe there (storing to a lock-free atomic flag, say).
using HangUpHandler = void (*)();

// Routes the hang-up signal to `handler` instead of its previous handling; false when the signal's
// handling cannot be changed. Installing again replaces the handler and keeps the first saved
// handling.
bool InstallHangUpHandler(HangUpHandler handler);
// Gives the hang-up signal its previous handling back.
void RemoveHangUpHandler();

}  // namespace orv::platform::console
