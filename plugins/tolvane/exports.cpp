// Tolvane's exports, under the decorated names its outside host calls them by. The linker reads
// '@' in a symbol name as a version, so each name is spelled here with '$' for '@' and the build
// turns them back (tools/export_names): "?RepairHierarchy$$YAXH$Z" is exported as
// "?RepairHierarchy@@YAXH@Z". The exports never call each other through these names.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "plugins/tolvane/dbo_files.h"
#include "plugins/tolvane/dbo_reader.h"
#include "plugins/tolvane/dbo_writer.h"
#include "plugins/tolvane/decorated_name.h"
#include "plugins/tolvane/hierarchy_repair.h"
#include "plugins/tolvane/host_binding.h"

#define TOLVANE_EXPORT(decorated) extern "C" __attribute__((visibility("default")))

using orv::tolvane::DWORD;
using orv::tolvane::sObject;
namespace tolvane = orv::tolvane;

namespace {

// Every export answers through Answer, which runs the export's body: an exception raised inside
// (memory that is not there, the only one the plug-in's code can raise) becomes the export's
// failure answer, since none may cross into the host, which is not ours and would end. (The bodies
// are functions of their own and Answer is never inlined: a lambda inside an export, or a handler
// split off into a cold part of one, would be named after the export's decorated name, which the
// assembler does not take.)
template <typename Result, typename... Parameters, typename... Arguments>
[[gnu::noinline]] Result Answer(Result failure, Result (*body)(Parameters...), Arguments... arguments) noexcept {
    try {
        return body(arguments...);
    } catch (...) {
        return failure;
    }
}

template <typename... Parameters, typename... Arguments>
[[gnu::noinline]] void Answer(void (*body)(Parameters...), Arguments... arguments) noexcept {
    try {
        body(arguments...);
    } catch (...) {
    }
}

struct FreeBlock {
    void operator()(unsigned char* block) const { std::free(block); }
};
using BlockPtr = std::unique_ptr<unsigned char, FreeBlock>;

// The block that ConstructObject reads inside: the one last handed to DBOConvertBlockToObject
// (the caller's), or none once LoadDBOEx has released its own.
const unsigned char* g_blockBegin = nullptr;
const unsigned char* g_blockEnd = nullptr;

// The frames of the last repair.
std::vector<tolvane::sFrame*> g_frames;

bool Construct(sObject** object, char** cursor) {
    if (object == nullptr || cursor == nullptr || g_blockBegin == nullptr) return false;
    const auto* at = reinterpret_cast<const unsigned char*>(*cursor);
    if (!tolvane::dbo::ReadObject(g_blockBegin, g_blockEnd, &at, object)) return false;
    *cursor = reinterpret_cast<char*>(const_cast<unsigned char*>(at));
    return true;
}

bool ObjectToBlock(sObject* object, std::uintptr_t* block, DWORD* size) {
    if (block == nullptr || size == nullptr) return false;
    const std::int64_t bytes = tolvane::dbo::MeasureObject(object);
    if (bytes < 0) return false;
    BlockPtr memory(static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes))));
    if (memory == nullptr) return false;
    if (!tolvane::dbo::WriteObject(object, memory.get(), static_cast<std::uint64_t>(bytes))) return false;
    *block = reinterpret_cast<std::uintptr_t>(memory.release());
    *size = static_cast<DWORD>(bytes);
    return true;
}

bool LoadBlock(const char* name, std::uintptr_t* block, DWORD* size) {
    if (block == nullptr || size == nullptr) return false;
    unsigned char* memory = nullptr;
    if (!tolvane::dbo::LoadBlockFile(name, &memory, size)) return false;
    *block = reinterpret_cast<std::uintptr_t>(memory);
    return true;
}

void Refresh(std::int32_t mode) {
    if (mode == 1) tolvane::RebindHost();
}

std::int32_t LoadObjectFile(char* name, sObject** object) {
    unsigned char* loaded = nullptr;
    DWORD size = 0;
    if (!tolvane::dbo::LoadBlockFile(name, &loaded, &size)) return -1;
    const BlockPtr block(loaded);
    g_blockBegin = block.get();
    g_blockEnd = block.get() + size;
    char* cursor = reinterpret_cast<char*>(block.get());
    const bool built = Construct(object, &cursor);
    g_blockBegin = g_blockEnd = nullptr;
    return built ? 1 : -2;
}

std::int32_t SaveObjectFile(char* name, sObject* object) {
    std::uintptr_t block = 0;
    DWORD size = 0;
    if (!ObjectToBlock(object, &block, &size)) return -2;
    const BlockPtr memory(reinterpret_cast<unsigned char*>(block));
    return tolvane::dbo::SaveBlockFile(name, memory.get(), size) ? 1 : -3;
}

bool BlockToObject(std::uintptr_t block, DWORD size, sObject** object) {
    if (block == 0) return false;
    g_blockBegin = reinterpret_cast<const unsigned char*>(block);
    g_blockEnd = g_blockBegin + size;
    char* cursor = reinterpret_cast<char*>(block);
    return Construct(object, &cursor);
}

bool SaveBlock(char* name, std::uintptr_t block, DWORD size) {
    return tolvane::dbo::SaveBlockFile(name, reinterpret_cast<const unsigned char*>(block), size);
}

void Repair(std::int32_t number) {
    tolvane::HostCoreData* core = tolvane::KeptCoreData();
    if (core == nullptr || core->objectModule == nullptr) return;
    void* lookup = dlsym(core->objectModule, tolvane::HostFunctionName(tolvane::HostFunction::kGetObjectA));
    if (lookup == nullptr) return;
    sObject* object = reinterpret_cast<tolvane::GetObjectFn>(lookup)(number);
    if (object == nullptr) return;
    tolvane::RepairFrames(object->rootFrame, g_frames);
}

}  // namespace

// The host's command declaration: the command's name, its parameter letters and the export it
// calls, each followed by '%' (the text the host reads from string resource 101).
TOLVANE_EXPORT() const char StringResource101[] = "ZQ Repair Hierarchy%L%?RepairHierarchy@@YAXH@Z%";

TOLVANE_EXPORT() void ReceiveCoreDataPtr(void* core) ORV_DECORATED_NAME("?ReceiveCoreDataPtr$$YAXPAX$Z");
TOLVANE_EXPORT() void RefreshD3D(std::int32_t mode) ORV_DECORATED_NAME("?RefreshD3D$$YAXH$Z");
TOLVANE_EXPORT() std::int32_t GetAssociatedDLLs() ORV_DECORATED_NAME("?GetAssociatedDLLs$$YAHXZ");
TOLVANE_EXPORT() void Destructor() ORV_DECORATED_NAME("?Destructor$$YAXXZ");
TOLVANE_EXPORT()
std::int32_t LoadDBOEx(char* name, sObject** object) ORV_DECORATED_NAME("?LoadDBOEx$$YAHPADPAPAUsObject$$$Z");
TOLVANE_EXPORT()
std::int32_t SaveDBOEx(char* name, sObject* object) ORV_DECORATED_NAME("?SaveDBOEx$$YAHPADPAUsObject$$$Z");
TOLVANE_EXPORT()
bool DBOConvertObjectToBlock(sObject* object, std::uintptr_t* block, DWORD* size)
    ORV_DECORATED_NAME("?DBOConvertObjectToBlock$$YA_NPAUsObject$$PAK1$Z");
TOLVANE_EXPORT()
bool DBOConvertBlockToObject(std::uintptr_t block, DWORD size, sObject** object)
    ORV_DECORATED_NAME("?DBOConvertBlockToObject$$YA_NKKPAPAUsObject$$$Z");
TOLVANE_EXPORT()
bool DBOLoadBlockFile(char* name, std::uintptr_t* block, DWORD* size)
    ORV_DECORATED_NAME("?DBOLoadBlockFile$$YA_NPADPAK1$Z");
TOLVANE_EXPORT()
bool DBOSaveBlockFile(char* name, std::uintptr_t block, DWORD size)
    ORV_DECORATED_NAME("?DBOSaveBlockFile$$YA_NPADKK$Z");
TOLVANE_EXPORT()
bool ConstructObject(sObject** object, char** cursor) ORV_DECORATED_NAME("?ConstructObject$$YA_NPAPAUsObject$$PAPAD$Z");
TOLVANE_EXPORT() void RepairHierarchy(std::int32_t number) ORV_DECORATED_NAME("?RepairHierarchy$$YAXH$Z");

// Keeps the host's core data and binds the host functions.
void ReceiveCoreDataPtr(void* core) { Answer(tolvane::ReceiveCoreData, static_cast<tolvane::HostCoreData*>(core)); }

// Mode 1: the host recreated its device, so the binding runs again; mode 0 (Destructor) and other
// modes do nothing.
void RefreshD3D(std::int32_t mode) { Answer(Refresh, mode); }

std::int32_t GetAssociatedDLLs() { return 2; }

void Destructor() {}

// 1 when the object was built, -1 when the file could not be read, -2 when it holds no object.
// The block is released either way.
std::int32_t LoadDBOEx(char* name, sObject** object) { return Answer(-2, LoadObjectFile, name, object); }

// 1 when written, -2 when the object cannot be written as a block, -3 when the file cannot.
std::int32_t SaveDBOEx(char* name, sObject* object) { return Answer(-2, SaveObjectFile, name, object); }

bool DBOConvertObjectToBlock(sObject* object, std::uintptr_t* block, DWORD* size) {
    return Answer(false, ObjectToBlock, object, block, size);
}

bool DBOConvertBlockToObject(std::uintptr_t block, DWORD size, sObject** object) {
    return Answer(false, BlockToObject, block, size, object);
}

bool DBOLoadBlockFile(char* name, std::uintptr_t* block, DWORD* size) {
    return Answer(false, LoadBlock, name, block, size);
}

bool DBOSaveBlockFile(char* name, std::uintptr_t block, DWORD size) {
    return Answer(false, SaveBlock, name, block, size);
}

// Reads an object at *cursor inside the block last given to DBOConvertBlockToObject.
bool ConstructObject(sObject** object, char** cursor) { return Answer(false, Construct, object, cursor); }

// Rebuilds the parent links of object `number`'s frames; nothing happens when the host has no
// object lookup or no such object.
void RepairHierarchy(std::int32_t number) { Answer(Repair, number); }
