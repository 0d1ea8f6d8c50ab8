#pragma once
#include <string>

// The start-up and shutdown steps that belong to other subsystems, called by the host in a fixed
// order. Each subsystem defines its own; those not built yet are defined in
// host/subsystems_pending.cpp, where each does the least that lets start-up run.
namespace orv {

void InitCommandLock();
void InitConsoleState();
void InitDataFileBindings();
void InitFileFunctionTable();
void InitInputState();
void InitNetwork();
void InitSoundOutput();
void InitTimers();
void InitJoysticks();
void InitTrayHook();
void InitAviFiles();
void InitGuiCore();
void Init3DEngineStartValues();
void InitWorldListLock();
void InitPhysics();
void InitThreads();

// Writes the data-file library that the runtime carries to a new temp file in the run's `app`
// folder (<app folder>/_tmp/<m>._tmp) and loads it; gives the module, or null. Each call writes
// and loads the library afresh.
void* LoadDataFileLibrary(const std::string& appFolderPath);
// Binds the data-file library's functions: the KFS set, then the DFS set.
void BindDataFileFunctions(void* module);

void UnloadDataFileLibrary(void* module);
// The last shutdown step: unloads every plug-in still loaded, in the order of loading.
void ShutdownPluginsAndCommandLock();

}  // namespace orv
