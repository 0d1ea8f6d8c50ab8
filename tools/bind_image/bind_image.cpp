// Binds a program image into a runtime executable: finds the BindRecord (symbol orv_bind_record)
// and the image header (symbol orv_program_image) through the ELF symbol and section tables, and
// writes a copy of the executable whose record holds the header's address (8 bytes) followed by 8
// zero bytes. The input must still hold the unbound marker.
//
//   bind_image <linked executable> <bound executable>

#include <elf.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/image/bind_layout.h"

namespace {

// Every failure exits with status 1, and a wrong argument count returns 2 from main. Callers need
// no return after it, since it does not come back.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "bind_image: %s\n", why.c_str());
    std::exit(1);
}

// The returned reference points into `file`, so the vector must not be resized while one is in
// use.
template <class T>
const T& At(const std::vector<char>& file, std::uint64_t offset) {
    // Subtracting after the first test keeps a huge offset from wrapping around. With 100 bytes
    // and a 64-byte T, offset 40 leaves 60 and fails.
    if (offset > file.size() || file.size() - offset < sizeof(T)) Fail("the file is cut short or not an executable");
    return *reinterpret_cast<const T*>(file.data() + offset);
}

struct Symbol {
    std::uint64_t value = 0;
    std::uint16_t section = 0;
    bool found = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bind_image <linked executable> <bound executable>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    if (!in) Fail(std::string("cannot open ") + argv[1]);
    // Read in one piece: an executable of the sanitizer build runs to 100 MB, which a character at a
    // time took seconds.
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which the cast below would turn into an enormous size.
    if (size < 0) Fail(std::string("cannot read ") + argv[1]);
    std::vector<char> file(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(file.data(), size)) Fail(std::string("cannot read ") + argv[1]);

    const auto& eh = At<Elf64_Ehdr>(file, 0);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        Fail("not a 64-bit ELF file");
    // Only in a fixed-address executable is a symbol's value the address it has at run time, which
    // is what gets stored in the record.
    if (eh.e_type != ET_EXEC) Fail("not a fixed-address executable (link with -no-pie)");
    // The lambda below steps through the section headers by sizeof(Elf64_Shdr), so the file's own
    // stride must match.
    if (eh.e_shentsize != sizeof(Elf64_Shdr)) Fail("unexpected section header size");
    auto section = [&](std::uint32_t i) -> const Elf64_Shdr& {
        // This also rejects reserved indices such as SHN_ABS, which a symbol can carry in place of
        // a real section.
        if (i >= eh.e_shnum) Fail("section index out of range");
        return At<Elf64_Shdr>(file, eh.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr));
    };

    Symbol record, image;
    for (std::uint32_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr& symtab = section(i);
        if (symtab.sh_type != SHT_SYMTAB) continue;
        const Elf64_Shdr& strtab = section(symtab.sh_link);
        // Elf64_Sym takes 24 bytes, so a table of 50 bytes yields two entries and the incomplete
        // tail is ignored.
        for (std::uint64_t off = 0; off + sizeof(Elf64_Sym) <= symtab.sh_size; off += sizeof(Elf64_Sym)) {
            const auto& sym = At<Elf64_Sym>(file, symtab.sh_offset + off);
            if (sym.st_name >= strtab.sh_size) continue;
            const char* name = &At<char>(file, strtab.sh_offset + sym.st_name);
            std::size_t room = strtab.sh_size - sym.st_name;
            // The strict comparison leaves room for the terminator: a 15-character name needs 16
            // bytes before the string table's declared end.
            auto is = [&](const char* want) { return std::strlen(want) < room && std::strcmp(name, want) == 0; };
            if (is(orv::host::kBindRecordSymbol)) record = {sym.st_value, sym.st_shndx, true};
            if (is(orv::host::kProgramImageSymbol)) image = {sym.st_value, sym.st_shndx, true};
        }
    }
    if (!record.found) Fail("no bind record (symbol orv_bind_record) in the executable");
    if (!image.found) Fail("no program image (symbol orv_program_image) in the executable");

    const Elf64_Shdr& data = section(record.section);
    // A SHT_NOBITS section such as .bss takes no space in the file, so there would be nothing to
    // overwrite.
    if (data.sh_type == SHT_NOBITS) Fail("the bind record has no bytes in the file");
    if (record.value < data.sh_addr || record.value + orv::host::kBindRecordSize > data.sh_addr + data.sh_size)
        Fail("the bind record lies outside its section");
    // For example, a section at address 0x404000 and file offset 0x3000 puts a record at 0x404010
    // at offset 0x3010. The range check above keeps the subtraction from going below zero.
    std::uint64_t offset = data.sh_offset + (record.value - data.sh_addr);
    if (offset + orv::host::kBindRecordSize > file.size()) Fail("the bind record lies outside the file");
    if (std::memcmp(file.data() + offset + 1, orv::host::kBindMarker, sizeof orv::host::kBindMarker - 1) != 0)
        Fail("the bind record does not hold the unbound marker (already bound?)");

    std::uint64_t address = image.value;
    // Clearing comes first because it covers the whole record, including the bytes the address
    // then fills.
    std::memset(file.data() + offset, 0, orv::host::kBindRecordSize);
    std::memcpy(file.data() + offset, &address, sizeof address);  // x86-64: little-endian

    // The temporary file sits beside the target, so the rename stays within one directory and
    // replaces the target in a single step.
    std::string temp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        if (!out) Fail("cannot write " + temp);
    }
    // The mode is set before the rename, so the file is already executable when it appears under
    // its final name.
    if (::chmod(temp.c_str(), 0755) != 0 || std::rename(temp.c_str(), argv[2]) != 0)
        Fail(std::string("cannot create ") + argv[2]);
    return 0;
}
