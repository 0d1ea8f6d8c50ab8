#pragma once
// The test host of the Tolvane plug-in: a shared library that plays the outside host's modules. It
// exports the host functions under their decorated names (the names Tolvane looks up with dlsym),
// and gives the tests its state: the objects its object lookup answers, and how often its device
// function was called.
#include <cstdint>

#include "plugins/tolvane/host_records.h"

#define ORV_TEST_HOST_API __attribute__((visibility("default")))

namespace orv::tolvane::test_host {

// The value the host's device function returns.
ORV_TEST_HOST_API void* DeviceValue();
ORV_TEST_HOST_API int DeviceFetches();
ORV_TEST_HOST_API void ResetDeviceFetches();

// The object its lookup gives for `number` (null: none). The host does not own it.
ORV_TEST_HOST_API void SetObject(std::int32_t number, sObject* object);

// The host's text allocation: std::malloc, std::free for size 0. Counts live allocations.
ORV_TEST_HOST_API void AllocateText(char** text, DWORD size);
ORV_TEST_HOST_API int LiveTexts();

}  // namespace orv::tolvane::test_host
