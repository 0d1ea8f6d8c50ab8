#pragma once
// The application's start: the runtime brought up in its fixed order, the compiled program bound
// and its main function run.

namespace orv::host {

// Brings the runtime up in its fixed order, binds the compiled program and runs its main
// function. The one application object is CQuonApp (host/app/lifecycle/quon_app.h); these are its steps.
bool StartApplication();
void InitSubsystems();
void RunProgramMain();

// Shows "Could not start application." (an OK box with the warning icon, caption "Notice").
void ShowCouldNotStart();

}  // namespace orv::host
