#include "runtime/runtime_subsystems.h"

#include "host/compiled_objects.h"
#include "host/subsystems.h"
#include "services/banks/bank.h"
#include "services/datafiles/data_files.h"
#include "services/files/directory.h"
#include "services/files/file_object.h"
#include "services/network/stream_io.h"
#include "services/xml/xml_document.h"

namespace orv {

void RuntimeSubsystems::UpdateAllStreamObjects() { ::orv::UpdateAllStreamObjects(); }
void RuntimeSubsystems::ShutdownCompiledObjects() { ::orv::ShutdownCompiledObjects(); }
void RuntimeSubsystems::ShutdownNetwork() { ::orv::ShutdownNetwork(); }
void RuntimeSubsystems::ShutdownXmlDocuments() { ::orv::CloseAllXmlDocuments(); }
void RuntimeSubsystems::ShutdownFiles() { ::orv::CloseAllFiles(); }
void RuntimeSubsystems::ShutdownDirectories() { ::orv::CloseAllDirectories(); }
void RuntimeSubsystems::ShutdownDataFiles() { ::orv::ShutdownDataFiles(); }
void RuntimeSubsystems::ShutdownBanks() { ::orv::ShutdownBanks(); }
void RuntimeSubsystems::ShutdownPluginsAndCommandLock() { ::orv::ShutdownPluginsAndCommandLock(); }

void InstallRuntimeSubsystems() {
    static RuntimeSubsystems subsystems;
    SetEngineSubsystems(&subsystems);
}

}  // namespace orv
