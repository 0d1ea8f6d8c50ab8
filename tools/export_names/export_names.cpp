// Gives a shared library's exports names that hold '@'. Linkers read '@' in a symbol name as a
// version suffix, so a name such as "?RepairHierarchy@@YAXH@Z" cannot be linked as it is: the
// source spells it with '$' in place of each '@' ("?RepairHierarchy$$YAXH$Z"), and this tool,
// run on the linked library, turns '$' into '@' in the dynamic symbol names that begin with '?'
// and rebuilds the library's SysV symbol hash table for the new names. The library must be linked
// with --hash-style=sysv (no GNU hash table, whose filter this tool does not rebuild).
//   export_names LIBRARY.so
#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

int Fail(const char* path, const char* what) {
    std::fprintf(stderr, "export_names: %s: %s\n", path, what);
    return 1;
}

std::uint32_t ElfHash(const char* name) {
    std::uint32_t h = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        h = (h << 4) + *p;
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_names LIBRARY.so\n");
        return 2;
    }
    const char* path = argv[1];
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail(path, "cannot be read");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() < sizeof(Elf64_Ehdr)) return Fail(path, "is not an ELF file");
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return Fail(path, "is not a 64-bit ELF file");
    if (header.e_shoff == 0 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shoff + std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > bytes.size())
        return Fail(path, "has no readable section table");
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    auto inside = [&](const Elf64_Shdr& s) { return s.sh_offset + s.sh_size <= bytes.size(); };

    const Elf64_Shdr* dynsym = nullptr;
    const Elf64_Shdr* hash = nullptr;
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type == SHT_DYNSYM) dynsym = &s;
        if (s.sh_type == SHT_HASH) hash = &s;
        if (s.sh_type == SHT_GNU_HASH) return Fail(path, "has a GNU hash table: link with --hash-style=sysv");
    }
    if (dynsym == nullptr || hash == nullptr || dynsym->sh_link >= sections.size())
        return Fail(path, "has no dynamic symbols or no SysV hash table");
    const Elf64_Shdr& dynstr = sections[dynsym->sh_link];
    if (!inside(*dynsym) || !inside(*hash) || !inside(dynstr)) return Fail(path, "has sections past its end");

    char* strings = bytes.data() + dynstr.sh_offset;
    const std::size_t count = dynsym->sh_size / sizeof(Elf64_Sym);
    std::vector<const char*> names(count, "");
    int renamed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Elf64_Sym symbol;
        std::memcpy(&symbol, bytes.data() + dynsym->sh_offset + i * sizeof(Elf64_Sym), sizeof symbol);
        if (symbol.st_name >= dynstr.sh_size) return Fail(path, "has a symbol name past its string table");
        char* name = strings + symbol.st_name;
        if (memchr(name, 0, dynstr.sh_size - symbol.st_name) == nullptr) return Fail(path, "has an unended name");
        if (name[0] == '?') {
            for (char* c = name; *c != 0; ++c)
                if (*c == '$') *c = '@';
            ++renamed;
        }
        names[i] = name;
    }

    // The hash table: nbucket, nchain, the buckets, then the chains, 32-bit words.
    if (hash->sh_size < 8) return Fail(path, "has a short hash table");
    auto* words = reinterpret_cast<std::uint32_t*>(bytes.data() + hash->sh_offset);
    std::uint32_t buckets;
    std::uint32_t chains;
    std::memcpy(&buckets, words, 4);
    std::memcpy(&chains, words + 1, 4);
    if (buckets == 0 || chains != count || (2 + std::uint64_t{buckets} + chains) * 4 > hash->sh_size)
        return Fail(path, "has a hash table that does not match its symbols");
    std::vector<std::uint32_t> table(2 + buckets + chains, 0);
    table[0] = buckets;
    table[1] = chains;
    for (std::uint32_t i = 1; i < chains; ++i) {
        const std::uint32_t b = ElfHash(names[i]) % buckets;
        table[2 + buckets + i] = table[2 + b];
        table[2 + b] = i;
    }
    std::memcpy(words, table.data(), table.size() * 4);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Fail(path, "cannot be written");
    std::printf("export_names: %s: %d names\n", path, renamed);
    return 0;
}
