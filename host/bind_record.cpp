#include "host/program_image.h"

// Written into the executable file by tools/bind_image; read once at start-up. It lives in
// writable initialised data so that the file holds its bytes at a fixed offset.
extern "C" {
alignas(16) unsigned char orv_bind_record[16] = {'*', '-', '-', '-', '-', '-', 'B', 'I', 'N', 'D', '-', '-', '-', '-', 0, 0};
}
