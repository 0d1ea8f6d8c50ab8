// The DATA commands of compiled code: select and rewind a block, read its next item into a
// variable of the kind asked for, and report the read position (host/compiled/data_blocks.h).

#include "gen/commands/compiled.h"
#include "host/compiled/data_blocks.h"

namespace orv::cmd {

using namespace orv::host;

void tzRestore(std::int32_t index) { RestoreData(static_cast<std::uint32_t>(index)); }
void tzReadInt(void* variable) { *static_cast<std::int32_t*>(variable) = ReadDataInt(); }
void tzReadFlt(void* variable) { *static_cast<double*>(variable) = ReadDataDouble(); }
void tzReadFlt2(void* variable) { *static_cast<float*>(variable) = ReadDataFloat(); }
void tzReadStr(void* variable) { ReadDataString(static_cast<StringObject**>(variable)); }
std::int32_t ReadIndex() { return GetDataReadIndex(); }
std::int32_t ReadCount() { return GetDataItemCount(); }

}  // namespace orv::cmd
