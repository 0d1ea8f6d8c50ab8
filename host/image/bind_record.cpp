#include "host/image/program_image.h"

// Written into the executable file by tools/bind_image; read once at start-up. It lives in
// writable initialised data so that the file holds its bytes at a fixed offset.
extern "C" {
// Unbound: a '*', the marker, then zeros.
alignas(16) unsigned char orv_bind_record[orv::host::kBindRecordSize] = "*" ORV_BIND_MARKER;
}
