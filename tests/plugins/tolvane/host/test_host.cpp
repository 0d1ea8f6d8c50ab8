// The test host's exports. The linker reads '@' as a version, so the decorated names are written
// with '$' for '@' and tools/export_names turns them back after linking.
#include "tests/plugins/tolvane/host/test_host.h"

#include <cstdlib>
#include <map>

#include "plugins/tolvane/decorated_name.h"

namespace orv::tolvane::test_host {
namespace {

// Raised by each call of GetDirect3DDevice and set back only by ResetDeviceFetches, so a test
// resets it before counting.
int g_fetches = 0;
int g_liveTexts = 0;
// Built on first use, so it is ready no matter when the first call comes during start-up.
std::map<std::int32_t, sObject*>& Objects() {
    static std::map<std::int32_t, sObject*> objects;
    return objects;
}
// Only its address matters: a non-null value that tests can recognise as the device. Nothing reads
// it as a real one.
int g_device = 0;

}  // namespace

void* DeviceValue() { return &g_device; }
int DeviceFetches() { return g_fetches; }
void ResetDeviceFetches() { g_fetches = 0; }

// A null object stays in the map as an entry, but the lookup answers null for it just as for an
// unknown number.
void SetObject(std::int32_t number, sObject* object) { Objects()[number] = object; }

// A size other than 0 overwrites `*text` without freeing it, so the caller has to keep or release
// the old text first. The new bytes are not cleared.
void AllocateText(char** text, DWORD size) {
    if (size == 0) {
        // Releasing a null text is not counted, and neither is a failed allocation below, so the
        // count stays equal to the texts really held.
        if (*text != nullptr) --g_liveTexts;
        std::free(*text);
        *text = nullptr;
        return;
    }
    *text = static_cast<char*>(std::malloc(size));
    if (*text != nullptr) ++g_liveTexts;
}

int LiveTexts() { return g_liveTexts; }

}  // namespace orv::tolvane::test_host

namespace host = orv::tolvane::test_host;

// Default visibility keeps the symbol open to dlsym even when the library is built with hidden
// symbols.
#define ORV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

// The two functions Tolvane calls.
ORV_HOST_EXPORT void* GetDirect3DDevice() ORV_DECORATED_NAME("?GetDirect3DDevice$$YAPAUIDirect3DDevice9$$XZ");
void* GetDirect3DDevice() {
    ++host::g_fetches;
    return host::DeviceValue();
}

ORV_HOST_EXPORT orv::tolvane::sObject* GetObjectA(std::int32_t number)
    ORV_DECORATED_NAME("?GetObjectA$$YAPAUsObject$$H$Z");
orv::tolvane::sObject* GetObjectA(std::int32_t number) {
    // Uses find and not the index operator, which would add an entry for each unknown number asked
    // for.
    const auto found = host::Objects().find(number);
    return found == host::Objects().end() ? nullptr : found->second;
}

// The functions Tolvane binds and never calls: present so that the binding finds them.
#define ORV_HOST_UNUSED(id, decorated)                       \
    ORV_HOST_EXPORT void id() ORV_DECORATED_NAME(decorated); \
    void id() {}
ORV_HOST_UNUSED(CreateNewObject, "?CreateNewObject$$YA_NHPAD$Z")
ORV_HOST_UNUSED(CreateNewObjectEx, "?CreateNewObject$$YA_NHPADH$Z")
ORV_HOST_UNUSED(SetupMeshFVFData, "?SetupMeshFVFData$$YA_NPAUsMesh$$KKK$Z")
ORV_HOST_UNUSED(SetNewObjectFinalProperties, "?SetNewObjectFinalProperties$$YA_NHM$Z")
ORV_HOST_UNUSED(SetTexture, "?SetTexture$$YAXHH$Z")
ORV_HOST_UNUSED(SetDetailMap, "?SetDetailMap$$YAXHH$Z")
ORV_HOST_UNUSED(CalculateMeshBounds, "?CalculateMeshBounds$$YA_NPAUsMesh$$$Z")
ORV_HOST_UNUSED(LocalMeshToDXMesh, "?LocalMeshToDXMesh$$YAPAUID3DXMesh$$PAUsMesh$$QAU_D3DVERTEXELEMENT9$$K$Z")
ORV_HOST_UNUSED(UpdateLocalMeshWithDXMesh, "?UpdateLocalMeshWithDXMesh$$YAXPAUsMesh$$PAUID3DXMesh$$$Z")
ORV_HOST_UNUSED(SetDeleteCallBack, "?SetDeleteCallBack$$YAXHP6AXHH$ZH$Z")
ORV_HOST_UNUSED(GetViewMatrix, "?GetViewMatrix$$YA?AUD3DXMATRIX$$H$Z")
ORV_HOST_UNUSED(GetProjectionMatrix, "?GetProjectionMatrix$$YA?AUD3DXMATRIX$$H$Z")
ORV_HOST_UNUSED(Load, "?Load$$YAXKH$Z")
ORV_HOST_UNUSED(GetName, "?GetName$$YAPADH$Z")
ORV_HOST_UNUSED(DeleteEx, "?DeleteEx$$YAXH$Z")
ORV_HOST_UNUSED(CreateCustomDataArrayForObject, "?CreateCustomDataArrayForObject$$YAXPAUsObject$$H$Z")
ORV_HOST_UNUSED(SetTextureStage, "?SetTextureStage$$YAXHHH$Z")
ORV_HOST_UNUSED(OffsetLimb, "?OffsetLimb$$YAXHHMMMH$Z")
ORV_HOST_UNUSED(GetLimbName, "?GetLimbName$$YAKKHH$Z")
ORV_HOST_UNUSED(GetLimbOffsetX, "?GetLimbOffsetX$$YAKHH$Z")
ORV_HOST_UNUSED(GetLimbOffsetY, "?GetLimbOffsetY$$YAKHH$Z")
ORV_HOST_UNUSED(GetLimbOffsetZ, "?GetLimbOffsetZ$$YAKHH$Z")
ORV_HOST_UNUSED(LinkLimb, "?LinkLimb$$YAXHHH$Z")
