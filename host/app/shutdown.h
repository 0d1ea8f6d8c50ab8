#pragma once

namespace orv::host {

// The shutdown sequence, run once: after the end of the program, or when start-up fails half-way.
void ShutdownApplication();

// Every subsystem's teardown, in the fixed order.
void ShutdownSubsystems();

// The shutdown, then the class library's own exit of the application; the process exit code.
int ExitApplication();

}  // namespace orv::host
