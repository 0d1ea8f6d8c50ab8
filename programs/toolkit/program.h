#pragma once
// The toolkit for writing a compiled program in C++ the way compiled programs behave: the program
// sits in the executable as a program image (section ".ucode", header first), reaches the runtime
// only through its own CommandImportTable, and keeps the header's position cells current before
// each call, so that fatal reports name its source file and line.
//
//   #include "programs/toolkit/program.h"
//   ORV_PROGRAM_IMAGE(2, 0)                 // bind flags, extra words after the command slots
//   ORV_PROGRAM_MAIN {
//       auto cmd = orv::program::Commands();
//       orv::program::At("main.tsl", 3);
//       cmd.DebugError("stop here");
//   }
//
// ORV_PROGRAM_IMAGE_WITH_CHANNEL(flags, extra, "path") also names an error channel file.
// Build the program with orv_add_program() (programs/toolkit/program.cmake), which links it with
// the runtime and binds the image.

#include <cstdint>

#include "host/program_image.h"
#include "orrivane/client_commands.h"

namespace orv::program {

// Typed calls through the program's bound command table.
client::CommandCells Commands();

// The program's CommandImportTable: word 10 + i is command i; the words after the command slots
// are the program's own.
std::uintptr_t* CommandTable();

// Records where the program is before it calls the runtime: the source file's name (which must
// live as long as the program), the line, and no program error text.
void At(const char* sourceFile, std::uint32_t line);

// Stores a program error text to report instead of the runtime's message (or null).
void SetErrorText(const char* text);

}  // namespace orv::program

#define ORV_TOOLKIT_STR2(x) #x
#define ORV_TOOLKIT_STR(x) ORV_TOOLKIT_STR2(x)

#define ORV_TOOLKIT_IMAGE_HEAD                                                    \
    ".pushsection .ucode,\"aw\",@progbits\n"                                      \
    ".balign 64\n"                                                                \
    ".globl orv_program_image\n"                                                  \
    "orv_program_image:\n"                                                        \
    ".long 0, 0, 0, 0\n"                                                          \
    ".quad main\n"                                                                \
    ".long orv_ucode_commands - orv_program_image\n"                              \
    ".long orv_ucode_types - orv_program_image\n"                                 \
    ".long orv_program_main - orv_program_image\n"                                \
    ".long orv_ucode_empty_string - orv_program_image\n"                          \
    ".long orv_ucode_data - orv_program_image\n"                                  \
    ".long 0\n"

#define ORV_TOOLKIT_IMAGE_TAIL(FLAGS, EXTRA)                                      \
    ".quad 0\n"          /* program error text */                                 \
    ".long 0\n"          /* line */                                               \
    ".zero 28\n"                                                                  \
    ".balign 8\n"                                                                 \
    ".globl orv_ucode_commands\n"                                                 \
    "orv_ucode_commands:\n"                                                       \
    ".quad " #FLAGS ", " ORV_TOOLKIT_STR(ORV_CLIENT_COMMAND_COUNT) "\n"           \
    ".zero 8 * (8 + " ORV_TOOLKIT_STR(ORV_CLIENT_COMMAND_COUNT) " + " #EXTRA ")\n" \
    ".balign 8\n"                                                                 \
    "orv_ucode_types: .long 0, 0\n"                                               \
    "orv_ucode_data: .long 0, 0\n"                                                \
    ".balign 8\n"                                                                 \
    "orv_ucode_empty_string: .zero 128\n"                                         \
    ".popsection\n"

#define ORV_PROGRAM_IMAGE(FLAGS, EXTRA) \
    asm(ORV_TOOLKIT_IMAGE_HEAD ".quad 0\n" ORV_TOOLKIT_IMAGE_TAIL(FLAGS, EXTRA));

#define ORV_PROGRAM_IMAGE_WITH_CHANNEL(FLAGS, EXTRA, PATH)                       \
    asm(ORV_TOOLKIT_IMAGE_HEAD ".quad orv_ucode_channel - orv_program_image\n"   \
            ORV_TOOLKIT_IMAGE_TAIL(FLAGS, EXTRA)                                 \
        ".pushsection .ucode,\"aw\",@progbits\n"                                 \
        "orv_ucode_channel: .asciz \"" PATH "\"\n"                               \
        ".popsection\n");

#define ORV_PROGRAM_MAIN extern "C" void orv_program_main()
