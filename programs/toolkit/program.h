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
// ORV_PROGRAM_IMAGE_WITH_CHANNEL(flags, extra, "path") also names an error channel file,
// ORV_STRING_CONSTANT(name, "text") declares a string literal of the image, ORV_USER_TYPE a user
// type with its template and ORV_DATA_BLOCK a DATA block.
// Build the program with orv_add_program() (programs/toolkit/program.cmake), which links it with
// the runtime and binds the image.

#include <cstdint>

#include "gen/client_commands.h"
#include "host/compiled/string_object.h"
#include "host/image/program_image.h"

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

// The header's current-source-file word, which every compiled function saves on entry and puts
// back before it returns, and the line word.
std::uintptr_t SourceFileWord();
void RestoreSourceFileWord(std::uintptr_t word);
std::uint32_t LineWord();

// The handle of a string object, as commands take it.
inline std::uintptr_t Str(const host::StringObject& string) { return reinterpret_cast<std::uintptr_t>(&string); }

// The image's constant empty string object.
host::StringObject& EmptyString();

// A new string variable: it holds the program's empty string and counts as one of its holders, as
// compiled code's variables do.
host::StringObject* NewStringVariable();

// Gives back a string variable's count; the last holder releases the string.
void DropStringVariable(host::StringObject* variable);

}  // namespace orv::program

// A string constant as the runtime lays out its string objects (host/compiled/string_object.h): the
// characters, a StringBody {characters, count 1, length, capacity = length + 1}, and a
// StringObject {tag 35, self, body, count 1, owner thread 0, lending node owned by the object}.
// The image holds the constant's count, so it is never released. Constants sit in subsection 4
// of the image, after the header; their addresses go into the image's list of string constants
// (subsection 2, between the list's label in subsection 1 and its end in subsection 3), from
// which the runtime learns them when it binds the program.
#define ORV_TOOLKIT_STRING_ASM(SYM, TEXT)                                          \
    ".pushsection .ucode,\"aw\",@progbits\n"                                       \
    ".subsection 4\n" #SYM "_chars: .asciz " #TEXT "\n" #SYM                       \
    "_chars_end:\n"                                                                \
    ".balign 8\n" #SYM                                                             \
    "_body:\n"                                                                     \
    ".quad " #SYM                                                                  \
    "_chars\n"                                                                     \
    ".long 1, " #SYM "_chars_end - " #SYM "_chars - 1, " #SYM "_chars_end - " #SYM \
    "_chars\n"                                                                     \
    ".long 0, 0, 0\n" /* flags, size class, reserved */                            \
    ".zero 48\n"      /* list nodes */                                             \
    ".globl " #SYM "\n" #SYM                                                       \
    ":\n"                                                                          \
    ".long 35, 0\n" /* type tag */                                                 \
    ".quad " #SYM                                                                  \
    "\n" /* self */                                                                \
    ".quad " #SYM                                                                  \
    "_body\n"                                                                      \
    ".long 1, 0\n" /* count */                                                     \
    ".quad 0\n"    /* view */                                                      \
    ".long 0, 0\n" /* flags, owner thread */                                       \
    ".zero 24\n"   /* node in the object lists */                                  \
    ".quad " #SYM                                                                  \
    ", 0, 0\n"        /* lending node, owned by the object */                      \
    ".quad 0, 0, 0\n" /* write-back, number slot, number variable */               \
    ".subsection 2\n"                                                              \
    ".quad " #SYM                                                                  \
    "\n"                                                                           \
    ".popsection\n"

// Declares a string constant of the image at namespace scope, in the file that holds
// ORV_PROGRAM_IMAGE: ORV_STRING_CONSTANT(greeting, "Hello") makes `greeting` a StringObject in the
// image; orv::program::Str(greeting) is the handle that commands take. The text must not contain
// a zero byte.
#define ORV_STRING_CONSTANT(NAME, TEXT)                      \
    asm(ORV_TOOLKIT_STRING_ASM(orv_ucode_str_##NAME, TEXT)); \
    extern "C" orv::host::StringObject orv_ucode_str_##NAME; \
    inline orv::host::StringObject& NAME = orv_ucode_str_##NAME;

#define ORV_TOOLKIT_STR2(x) #x
#define ORV_TOOLKIT_STR(x) ORV_TOOLKIT_STR2(x)

#define ORV_TOOLKIT_IMAGE_HEAD                               \
    ".pushsection .ucode,\"aw\",@progbits\n"                 \
    ".balign 64\n"                                           \
    ".globl orv_program_image\n"                             \
    "orv_program_image:\n"                                   \
    ".long orv_ucode_strings - orv_program_image, 0, 0, 0\n" \
    ".quad main\n"                                           \
    ".long orv_ucode_commands - orv_program_image\n"         \
    ".long orv_ucode_types - orv_program_image\n"            \
    ".long orv_program_main - orv_program_image\n"           \
    ".long orv_ucode_empty_string - orv_program_image\n"     \
    ".long orv_ucode_data - orv_program_image\n"             \
    ".long 0\n"

#define ORV_TOOLKIT_IMAGE_TAIL(FLAGS, EXTRA) \
    ".quad 0\n"          /* program error text */                                 \
    ".long 0\n"          /* line */                                               \
    ".zero 28\n"                                                                  \
    ".balign 8\n"                                                                 \
    ".globl orv_ucode_commands\n"                                                 \
    "orv_ucode_commands:\n"                                                       \
    ".quad " #FLAGS ", " ORV_TOOLKIT_STR(ORV_CLIENT_COMMAND_COUNT) "\n"           \
    ".zero 8 * (8 + " ORV_TOOLKIT_STR(ORV_CLIENT_COMMAND_COUNT) " + " #EXTRA ")\n" \
    ".balign 8\n"                                                                 \
    ".popsection\n"                                                               \
    ".pushsection .ucode,\"aw\",@progbits\n"                                      \
    ".subsection 5\n"   /* the type table: its count ... */                       \
    ".balign 8\n"                                                                 \
    ".globl orv_ucode_types\n"                                                    \
    "orv_ucode_types: .long (orv_ucode_types_end - orv_ucode_types_first) / 72, 0\n" \
    "orv_ucode_types_first:\n"                                                    \
    ".subsection 7\n"   /* ... and the descriptors of subsection 6 */             \
    "orv_ucode_types_end:\n"                                                      \
    ".subsection 8\n"   /* the DATA table: its count ... */                       \
    ".balign 8\n"                                                                 \
    ".globl orv_ucode_data\n"                                                     \
    "orv_ucode_data: .long (orv_ucode_data_end - orv_ucode_data_first) / 32, 0\n" \
    "orv_ucode_data_first:\n"                                                     \
    ".subsection 10\n"  /* ... and the block records of subsection 9 */           \
    "orv_ucode_data_end:\n"                                                       \
    ".popsection\n"                                                               \
    ".pushsection .ucode,\"aw\",@progbits\n"                                      \
    ".subsection 1\n"   /* the list of string constants ... */                    \
    ".balign 8\n"                                                                 \
    "orv_ucode_strings:\n"                                                        \
    ".subsection 3\n"   /* ... ends with a zero word */                           \
    ".quad 0\n"                                                                   \
    ".popsection\n"                                                               \
    ORV_TOOLKIT_STRING_ASM(orv_ucode_empty_string, "")

#define ORV_PROGRAM_IMAGE(FLAGS, EXTRA) asm(ORV_TOOLKIT_IMAGE_HEAD ".quad 0\n" ORV_TOOLKIT_IMAGE_TAIL(FLAGS, EXTRA));

#define ORV_PROGRAM_IMAGE_WITH_CHANNEL(FLAGS, EXTRA, PATH) \
    asm(ORV_TOOLKIT_IMAGE_HEAD ".quad orv_ucode_channel - orv_program_image\n"   \
            ORV_TOOLKIT_IMAGE_TAIL(FLAGS, EXTRA)                                 \
        ".pushsection .ucode,\"aw\",@progbits\n"                                 \
        "orv_ucode_channel: .asciz \"" PATH "\"\n"                               \
        ".popsection\n");

// User types. ORV_USER_TYPE(NAME, STRING_FIELDS, FIELDS), in the file that holds
// ORV_PROGRAM_IMAGE, declares a type of the image: its descriptor goes into the type table (types
// take their indices in the order they are declared) and its template (host/compiled/user_types.h) is a
// 32-byte header with a zero node, the word 1 and the identifier 0x10000000 + index, followed by
// FIELDS, assembler text built from ORV_FIELD_INT, ORV_FIELD_DOUBLE and ORV_FIELD_STRING (which
// holds the image's empty string). STRING_FIELDS is the number of string fields. `NAME` becomes
// the type's index, as tzMakeType takes it; lay the fields out in a struct that matches FIELDS.
#define ORV_FIELD_INT(VALUE) ".long " #VALUE "\n"
#define ORV_FIELD_DOUBLE(VALUE) ".double " #VALUE "\n"
#define ORV_FIELD_STRING ".quad orv_ucode_empty_string\n"

#define ORV_USER_TYPE(NAME, STRING_FIELDS, FIELDS)                                               \
    asm(".pushsection .ucode,\"aw\",@progbits\n"                                                 \
        ".subsection 4\n"                                                                        \
        ".balign 8\n"                                                                            \
        "orv_ucode_template_" #NAME                                                              \
        ":\n"                                                                                    \
        ".quad 0, 0, 0\n"                                                                        \
        ".long 1, 0x10000000 + (orv_ucode_type_" #NAME " - orv_ucode_types_first) / 72\n" FIELDS \
        "orv_ucode_template_" #NAME                                                              \
        "_end:\n"                                                                                \
        ".subsection 6\n"                                                                        \
        ".balign 8\n"                                                                            \
        ".globl orv_ucode_type_" #NAME                                                           \
        "\n"                                                                                     \
        "orv_ucode_type_" #NAME                                                                  \
        ":\n"                                                                                    \
        ".quad 0, 0, 0, 0, 0, 0\n" /* first, last, live list, free list */                       \
        ".long 0, " #STRING_FIELDS                                                               \
        "\n" /* pooled instances, string fields */                                               \
        ".quad orv_ucode_template_" #NAME                                                        \
        "\n"                                                                                     \
        ".long orv_ucode_template_" #NAME "_end - orv_ucode_template_" #NAME                     \
        ", 0\n"                                                                                  \
        ".popsection\n");                                                                        \
    extern "C" orv::host::TypeDescriptor orv_ucode_type_##NAME;                                  \
    extern "C" orv::host::TypeTable orv_ucode_types;                                             \
    inline const std::int32_t NAME = static_cast<std::int32_t>(&orv_ucode_type_##NAME - orv_ucode_types.types);

// DATA blocks. ORV_DATA_BLOCK(NAME, ITEMS), in the file that holds ORV_PROGRAM_IMAGE, declares a
// block of the image's DATA table (blocks take their indices in the order they are declared);
// ITEMS is a sequence of ORV_DATA_INT, ORV_DATA_DOUBLE and ORV_DATA_TEXT, laid out without
// padding (host/compiled/data_blocks.h), and the block's item count is counted from them. `NAME` becomes
// the block's index, as tzRestore takes it.
#define ORV_DATA_INT(VALUE) ".long 1, " #VALUE "\n.set orv_ucode_data_items, orv_ucode_data_items + 1\n"
#define ORV_DATA_DOUBLE(VALUE) ".long 2\n.double " #VALUE "\n.set orv_ucode_data_items, orv_ucode_data_items + 1\n"
#define ORV_DATA_TEXT(TEXT) \
    ".long 3, 9f - 8f\n8: .asciz " #TEXT "\n9:\n.set orv_ucode_data_items, orv_ucode_data_items + 1\n"

#define ORV_DATA_BLOCK(NAME, ITEMS)                                             \
    asm(".pushsection .ucode,\"aw\",@progbits\n"                                \
        ".subsection 4\n"                                                       \
        ".set orv_ucode_data_items, 0\n"                                        \
        "orv_ucode_items_" #NAME ":\n" ITEMS                                    \
        ".subsection 9\n"                                                       \
        ".balign 8\n"                                                           \
        ".globl orv_ucode_block_" #NAME                                         \
        "\n"                                                                    \
        "orv_ucode_block_" #NAME                                                \
        ":\n"                                                                   \
        ".long 0, 0, orv_ucode_data_items, 0\n" /* cursor, items read, items */ \
        ".quad orv_ucode_items_" #NAME                                          \
        "\n"                                                                    \
        ".long 0, 0\n"                                                          \
        ".popsection\n");                                                       \
    extern "C" orv::host::DataBlockRecord orv_ucode_block_##NAME;               \
    extern "C" orv::host::DataTable orv_ucode_data;                             \
    inline const std::int32_t NAME = static_cast<std::int32_t>(&orv_ucode_block_##NAME - orv_ucode_data.blocks);

#define ORV_PROGRAM_MAIN extern "C" void orv_program_main()
