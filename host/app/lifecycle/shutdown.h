#pragma once
// The shutdown sequence: every subsystem's teardown in its fixed order, the 3D subsystems' own, and
// the application's exit.

namespace orv::host {

// The shutdown sequence, run once: after the end of the program, or when start-up fails half-way.
void ShutdownApplication();

// Every subsystem's teardown, in the fixed order.
void ShutdownSubsystems();

// The teardown of the 3D subsystems, from the surface grids to the z-groups, in the fixed order:
// part of the shutdown, and of the 3D engine's reset when the last DX window goes.
void Shutdown3DSubsystems();

// The shutdown, then the class library's own exit of the application; the process exit code.
int ExitApplication();

}  // namespace orv::host
