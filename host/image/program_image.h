#pragma once
// The compiled program as it sits in the runtime's own executable: a section named ".ucode" whose
// first bytes are the ProgramImageHeader, and a 16-byte BindRecord in the runtime's data that
// holds the header's address once a program is bound. Every address in the image is absolute (the
// runtime is linked at a fixed address); every offset in the header is relative to the header's
// first byte and signed, since the program's code may lie before its image data.
//
// Layouts follow one rule: a word that holds an address is pointer-sized, every other word
// (offsets, counts, line numbers) stays 32-bit; field order is fixed.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/intrusive_list.h"
#include "host/image/bind_layout.h"

namespace orv::host {

inline constexpr std::size_t kBindMarkerLength = sizeof kBindMarker - 1;

// Unbound: bytes 1 to 13 hold the marker. Bound: bytes 0 to 7 hold the header's address, bytes 8
// to 15 are zero. The build tool tools/bind_image writes the bound form into the executable file.
extern "C" unsigned char orv_bind_record[kBindRecordSize];

struct ProgramImageHeader {
    // The image's string constants: a list of their StringObject addresses ending with a zero
    // word, or 0 for none. Binding registers them as live records, so that handle checks of
    // string operands accept them. (The image's empty string object is registered in any case.)
    std::int32_t constantStringsOffset;
    std::uint32_t reserved[3];
    std::uintptr_t startupRoutine;    // the runtime's ordinary start-up routine
    std::int32_t commandTableOffset;  // the program's CommandImportTable, bound in place
    std::int32_t typeTableOffset;     // TypeTable
    std::int32_t mainOffset;          // the program's main function: void()
    std::int32_t emptyStringOffset;   // the program's constant empty string object
    std::int32_t dataTableOffset;     // DataTable
    std::uint32_t reserved2;
    // The three position cells. At bind time sourceFile holds the offset of the error channel's
    // path (0 for none); once the program runs it holds the address of the name of the source file
    // whose code is executing. errorText is the address of a text to report instead of the
    // runtime's message, or 0; line is the source line being executed.
    std::uintptr_t sourceFile;
    std::uintptr_t errorText;
    std::uint32_t line;
    std::uint32_t reserved3[7];
};
static_assert(offsetof(ProgramImageHeader, constantStringsOffset) == 0x00);
static_assert(offsetof(ProgramImageHeader, startupRoutine) == 0x10);
static_assert(offsetof(ProgramImageHeader, commandTableOffset) == 0x18);
static_assert(offsetof(ProgramImageHeader, dataTableOffset) == 0x28);
static_assert(offsetof(ProgramImageHeader, sourceFile) == 0x30);
static_assert(offsetof(ProgramImageHeader, errorText) == 0x38);
static_assert(offsetof(ProgramImageHeader, line) == 0x40);
static_assert(sizeof(ProgramImageHeader) == 0x60);

// The fields of a user-type instance: a block the compiled program lays out, which the runtime
// names without looking into it.
struct TypeInstanceFields;

// One user-defined type. The compiler fills the last three fields; the runtime owns the rest.
struct TypeDescriptor {
    std::uintptr_t firstLiveFields;  // field pointer of the first live instance, or 0
    std::uintptr_t lastLiveFields;   // field pointer of the last live instance, or 0
    IntrusiveList<TypeInstanceFields> live;
    IntrusiveList<TypeInstanceFields> free;
    std::uint32_t freeCount;
    std::uint32_t stringFieldCount;
    std::uintptr_t instanceTemplate;  // address of the instance template
    std::uint32_t instanceSize;       // the template's size in bytes, header included
    std::uint32_t reserved;
};
static_assert(sizeof(TypeDescriptor) == 72);

struct TypeTable {
    std::uint32_t count;
    std::uint32_t reserved;  // keeps the descriptors on pointer alignment
    TypeDescriptor types[];
};

// One DATA block: its read cursor and items.
struct DataBlockRecord {
    std::uint32_t cursor;     // byte offset of the next item from the item data
    std::uint32_t readCount;  // items read so far
    std::uint32_t itemCount;
    std::uint32_t reserved;
    std::uintptr_t items;  // address of the block's item data
    std::uint32_t unused;
    std::uint32_t reserved2;
};
static_assert(sizeof(DataBlockRecord) == 32);

struct DataTable {
    std::uint32_t count;
    std::uint32_t reserved;
    DataBlockRecord blocks[];
};

// What binding the program publishes for the rest of the runtime.
struct BoundProgram {
    ProgramImageHeader* header = nullptr;
    std::uint32_t typeCount = 0;
    TypeDescriptor* types = nullptr;
    std::uint32_t dataBlockCount = 0;
    DataBlockRecord* dataBlocks = nullptr;
    void* emptyString = nullptr;
    std::uintptr_t* sourceFileCell = nullptr;
    std::uintptr_t* errorTextCell = nullptr;
    std::uint32_t* lineCell = nullptr;
    std::FILE* errorChannel = nullptr;  // open for reading and writing, or null
    // What the source-file cell held at bind time (the channel path's offset): while it still
    // holds this, compiled code has not stored a file name there yet.
    std::uintptr_t bindTimeSourceFile = 0;
};

// The header's address from a bind record, or null while the record holds the marker.
ProgramImageHeader* FindProgramImage(const unsigned char* record);

// Finds the program in this executable, publishes its tables, opens its error channel, binds its
// command table in place and installs its main function. False when no program is bound or its
// table cannot be bound.
bool BindProgram();

// The program bound at start-up (all null before).
const BoundProgram& GetBoundProgram();
void SetBoundProgram(const BoundProgram& program);

}  // namespace orv::host
