#include "host/module_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

#if defined(__x86_64__) || defined(_M_X64)
constexpr unsigned kElfMachine = 62, kPeMachine = 0x8664;
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr unsigned kElfMachine = 183, kPeMachine = 0xaa64;
#else
#error "no ELF and PE machine numbers for this processor in module_file.cpp"
#endif
// Windows loads PE files, the other systems ELF files.
#if defined(_WIN32)
constexpr bool kLoadsElf = false;
#else
constexpr bool kLoadsElf = true;
#endif

std::string machine_name(bool elf, unsigned m) {
    struct Name {
        unsigned elf, pe;
        const char* name;
    };
    static const Name names[] = {{62, 0x8664, "x86-64"}, {3, 0x14c, "x86 (32-bit)"},
                                 {183, 0xaa64, "AArch64"}, {40, 0x1c4, "ARM (32-bit)"}};
    for (const Name& n : names)
        if ((elf ? n.elf : n.pe) == m) return n.name;
    return "machine " + std::to_string(m);
}

// The file, read with plain reads. Every read names its place and length and fails, without
// reading, unless all of it lies within the file (compared without overflow).
class File {
public:
    explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {
        if (f_ && seek(0, SEEK_END)) {
#if defined(_WIN32)
            const long long end = _ftelli64(f_);
#else
            const long long end = ftello(f_);
#endif
            if (end >= 0) size_ = static_cast<uint64_t>(end), sized_ = true;
        }
    }
    ~File() {
        if (f_) std::fclose(f_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool ok() const { return f_ && sized_; }
    uint64_t size() const { return size_; }
    bool within(uint64_t offset, uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    bool read(uint64_t offset, void* out, size_t length) {
        return within(offset, length) && seek(offset, SEEK_SET) && std::fread(out, 1, length, f_) == length;
    }

private:
    bool seek(uint64_t offset, int whence) {
#if defined(_WIN32)
        return _fseeki64(f_, static_cast<long long>(offset), whence) == 0;
#else
        return fseeko(f_, static_cast<off_t>(offset), whence) == 0;
#endif
    }
    std::FILE* f_;
    uint64_t size_ = 0;
    bool sized_ = false;
};

// A little-endian field of `bytes` bytes.
uint64_t le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

std::string incomplete(const File& f, const std::string& what, uint64_t offset, uint64_t length) {
    return "not a complete module file (it has " + std::to_string(f.size()) + (f.size() == 1 ? " byte" : " bytes") +
           ", but " + what + " takes " + std::to_string(length) + " bytes from byte " + std::to_string(offset) + ")";
}

std::string other_machine(bool elf, unsigned machine) {
    return std::string("a module for another machine (") + (elf ? "ELF" : "PE") + " for " +
           machine_name(elf, machine) + "; this program loads " + machine_name(elf, elf ? kElfMachine : kPeMachine) +
           " modules)";
}

// A 64-bit little-endian ELF shared object: the ELF header, the program headers and each
// segment's bytes in the file, the section headers and each section's bytes.
std::string check_elf(File& f) {
    unsigned char h[64];
    if (!f.read(0, h, sizeof h)) return incomplete(f, "the ELF header", 0, sizeof h);
    if (h[4] != 2) return "a module for another machine (a 32-bit ELF file)";
    if (h[5] != 1) return "a module for another machine (a big-endian ELF file)";
    const unsigned machine = static_cast<unsigned>(le(h + 18, 2));
    if (machine != kElfMachine) return other_machine(true, machine);
    if (le(h + 16, 2) != 3) return "not a loadable module (an ELF file of type " + std::to_string(le(h + 16, 2)) +
                                   ", not a shared object)";
    const uint64_t phoff = le(h + 32, 8), shoff = le(h + 40, 8);
    const uint64_t phentsize = le(h + 54, 2), phnum = le(h + 56, 2), shentsize = le(h + 58, 2);
    uint64_t shnum = le(h + 60, 2);
    if (phnum == 0 || phentsize != 56) return "not a loadable module (no program headers of 56 bytes)";
    if (!f.within(phoff, phnum * 56)) return incomplete(f, "the program header table", phoff, phnum * 56);
    for (uint64_t i = 0; i < phnum; ++i) {
        unsigned char p[56];
        if (!f.read(phoff + i * 56, p, sizeof p)) return incomplete(f, "the program header table", phoff, phnum * 56);
        if (le(p, 4) == 0) continue;  // an unused entry
        const uint64_t offset = le(p + 8, 8), filesz = le(p + 32, 8);
        if (!f.within(offset, filesz)) return incomplete(f, "segment " + std::to_string(i), offset, filesz);
    }
    if (shoff == 0 && shnum == 0) return "";  // no section headers: the loader needs none
    if (shentsize != 64) return "not a loadable module (section headers of " + std::to_string(shentsize) + " bytes)";
    unsigned char s[64];
    if (shnum == 0) {  // more than 65279 sections: the first section header holds their count
        if (!f.read(shoff, s, sizeof s)) return incomplete(f, "the section header table", shoff, sizeof s);
        shnum = le(s + 32, 8);
    }
    if (shnum > UINT64_MAX / 64 || !f.within(shoff, shnum * 64))
        return incomplete(f, "the section header table", shoff, shnum > UINT64_MAX / 64 ? UINT64_MAX : shnum * 64);
    for (uint64_t i = 0; i < shnum; ++i) {
        if (!f.read(shoff + i * 64, s, sizeof s)) return incomplete(f, "the section header table", shoff, shnum * 64);
        if (le(s + 4, 4) == 8) continue;  // SHT_NOBITS: no bytes in the file
        const uint64_t offset = le(s + 24, 8), size = le(s + 32, 8);
        if (!f.within(offset, size)) return incomplete(f, "section " + std::to_string(i), offset, size);
    }
    return "";
}

// A 64-bit PE DLL: the DOS header, the PE signature and file header, the optional header and
// the header block's size, the section table and each section's raw bytes, the certificate
// table and the COFF symbol and string tables where there are any.
std::string check_pe(File& f) {
    unsigned char dos[64];
    if (!f.read(0, dos, sizeof dos)) return incomplete(f, "the DOS header", 0, sizeof dos);
    const uint64_t pe = le(dos + 0x3c, 4);
    unsigned char nt[24];  // the signature and the file header
    if (!f.read(pe, nt, sizeof nt)) return incomplete(f, "the PE header", pe, sizeof nt);
    if (std::memcmp(nt, "PE\0\0", 4) != 0) return "not a loadable module (an MZ file without a PE header)";
    const unsigned machine = static_cast<unsigned>(le(nt + 4, 2));
    if (machine != kPeMachine) return other_machine(false, machine);
    if (!(le(nt + 22, 2) & 0x2000)) return "not a loadable module (a Windows program, not a DLL)";
    const uint64_t sections = le(nt + 6, 2), symbols_at = le(nt + 12, 4), symbols = le(nt + 16, 4);
    const uint64_t optional_size = le(nt + 20, 2);
    unsigned char opt[240] = {};  // the PE32+ optional header with all 16 data directories
    if (!f.within(pe + 24, optional_size) || !f.read(pe + 24, opt, optional_size < 240 ? optional_size : 240))
        return incomplete(f, "the optional header", pe + 24, optional_size);
    if (le(opt, 2) == 0x10b) return "a module for another machine (a 32-bit PE file)";
    if (le(opt, 2) != 0x20b || optional_size < 112)
        return "not a loadable module (no 64-bit optional header)";
    if (!f.within(0, le(opt + 60, 4))) return incomplete(f, "the header block", 0, le(opt + 60, 4));
    const uint64_t table = pe + 24 + optional_size;
    if (!f.within(table, sections * 40)) return incomplete(f, "the section table", table, sections * 40);
    for (uint64_t i = 0; i < sections; ++i) {
        unsigned char s[40];
        if (!f.read(table + i * 40, s, sizeof s)) return incomplete(f, "the section table", table, sections * 40);
        std::string name;
        for (int c = 0; c < 8 && s[c]; ++c) name += s[c] > ' ' && s[c] < 127 ? static_cast<char>(s[c]) : '?';
        const uint64_t size = le(s + 16, 4), offset = le(s + 20, 4);
        if (size && !f.within(offset, size))
            return incomplete(f, "section " + std::to_string(i) + " (" + name + ")", offset, size);
    }
    // The certificate table is the one data directory that names a place in the file, not in memory.
    if (le(opt + 108, 4) > 4 && optional_size >= 152 && le(opt + 148, 4) &&
        !f.within(le(opt + 144, 4), le(opt + 148, 4)))
        return incomplete(f, "the certificate table", le(opt + 144, 4), le(opt + 148, 4));
    if (symbols_at) {
        const uint64_t strings_at = symbols_at + symbols * 18;
        unsigned char length[4];
        if (!f.within(symbols_at, symbols * 18)) return incomplete(f, "the symbol table", symbols_at, symbols * 18);
        if (!f.read(strings_at, length, 4)) return incomplete(f, "the string table", strings_at, 4);
        if (!f.within(strings_at, le(length, 4))) return incomplete(f, "the string table", strings_at, le(length, 4));
    }
    return "";
}

}  // namespace

std::string module_file_problem(const std::string& path) {
    File f(path);
    if (!f.ok()) return std::string("cannot be read: ") + std::strerror(errno);
    // The first bytes say the format; a file shorter than its magic number is a cut-short
    // module if what it has is the magic number's start.
    unsigned char magic[4] = {};
    const size_t n = f.size() < 4 ? static_cast<size_t>(f.size()) : 4;
    if (!f.read(0, magic, n)) return "cannot be read: a short read";
    const bool elf = std::memcmp(magic, "\x7f" "ELF", n) == 0;
    const bool pe = std::memcmp(magic, "MZ", n < 2 ? n : 2) == 0;
    if (kLoadsElf ? elf : pe) return kLoadsElf ? check_elf(f) : check_pe(f);
    if (elf) return "a module for another system (an ELF file; this program loads Windows PE modules)";
    if (pe) return "a module for another system (a Windows PE file; this program loads ELF modules)";
    return "not a loadable module (neither an ELF nor a PE file)";
}

}  // namespace host
