/*
 * Turns the bind record into the tables the runtime works from. The record yields the header's
 * address, the header's offsets become pointers gathered in one BoundProgram, and the image's
 * constant strings are registered on the way. That result is published before the command table is
 * bound, and the main function is installed last, only once that binding succeeds.
 */
#include "host/image/program_image.h"

#include <cstring>

#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "host/compiled/string_object.h"

namespace orv::host {
namespace {

template <class T>
T* AtOffset(ProgramImageHeader* header, std::int32_t offset) {
    // The offset counts bytes and may be negative: -64 gives the address 64 bytes before the
    // header.
    return reinterpret_cast<T*>(reinterpret_cast<char*>(header) + offset);
}

}  // namespace

ProgramImageHeader* FindProgramImage(const unsigned char* record) {
    // Read through volatile: the record is changed in the file after compilation.
    const volatile unsigned char* bytes = record;
    unsigned char copy[16];
    for (int i = 0; i < 16; ++i) copy[i] = bytes[i];
    // Byte 0 is skipped because the marker starts at byte 1. A bound record cannot match, since
    // its bytes 8 to 15 are zero where the marker has text.
    if (std::memcmp(copy + 1, kBindMarker, kBindMarkerLength) == 0) return nullptr;
    std::uintptr_t address;
    std::memcpy(&address, copy, sizeof address);
    return reinterpret_cast<ProgramImageHeader*>(address);
}

bool BindProgram() {
    ProgramImageHeader* header = FindProgramImage(orv_bind_record);
    if (!header) return false;

    BoundProgram p;
    p.header = header;
    p.sourceFileCell = &header->sourceFile;
    p.errorTextCell = &header->errorText;
    p.lineCell = &header->line;
    p.bindTimeSourceFile = header->sourceFile;
    auto* types = AtOffset<TypeTable>(header, header->typeTableOffset);
    p.typeCount = types->count;
    p.types = types->types;
    auto* data = AtOffset<DataTable>(header, header->dataTableOffset);
    p.dataBlockCount = data->count;
    p.dataBlocks = data->blocks;
    p.emptyString = AtOffset<void>(header, header->emptyStringOffset);
    RegisterConstantString(static_cast<StringObject*>(p.emptyString));
    if (header->constantStringsOffset != 0)
        for (auto* entry = AtOffset<std::uintptr_t>(header, header->constantStringsOffset); *entry; ++entry)
            RegisterConstantString(reinterpret_cast<StringObject*>(*entry));
    if (header->sourceFile != 0) {
        // The channel must exist already: it is opened for reading and writing, never created.
        const char* path = AtOffset<const char>(header, static_cast<std::int32_t>(header->sourceFile));
        // A failed open leaves errorChannel null and binding carries on.
        p.errorChannel = std::fopen(path, "r+b");
    }
    SetBoundProgram(p);

    auto* table = AtOffset<EntryWord>(header, header->commandTableOffset);
    if (!BindProgramImportTable(table, true)) return false;
    SetProgramEntryAlt(AtOffset<void()>(header, header->mainOffset));
    return true;
}

}  // namespace orv::host
