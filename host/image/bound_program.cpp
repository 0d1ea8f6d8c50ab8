/*
 * Holds the process's one BoundProgram, replaced whole by copy and read by reference.
 */
#include "host/image/program_image.h"

namespace orv::host {
namespace {

BoundProgram g_program;

}  // namespace

const BoundProgram& GetBoundProgram() { return g_program; }
void SetBoundProgram(const BoundProgram& program) { g_program = program; }

}  // namespace orv::host
