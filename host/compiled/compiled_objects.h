#pragma once
// The shutdown of compiled-code support's objects: user-type instances, arrays, lends and strings.

namespace orv::host {

// The shutdown of compiled-code support, run once by the shutdown sequence: frees every live and
// pooled user-type instance and every array (releasing the strings its slots hold), takes back every
// pending lend, releases every live string object, deletes the free string objects and the pooled
// string bodies with their buffers, and closes the program's error channel. Constant strings lie
// in the program image and are untouched. Afterwards the string state is empty, as at start-up.
void ShutdownCompiledObjects();

}  // namespace orv::host
