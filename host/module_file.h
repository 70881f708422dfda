// Whether a file is a whole module for this machine, judged from its headers before the
// operating system's loader sees it. The loader maps the parts of the file its headers name;
// a part that lies past the end of a cut-short file is a bus error when first touched, not an
// error the loader returns.
#pragma once

#include <string>

namespace host {

// Empty when `path` is a module of this build's kind for this machine (Linux: a 64-bit ELF
// shared object; Windows: a 64-bit PE DLL) and every header, segment and section its headers
// name lies within the file. Otherwise the reason, in words that follow "FILE: ":
//   "not a complete module file (...)"    cut short, or an offset pointing past the end
//   "a module for another system (...)"   a PE file on Linux, an ELF file on Windows
//   "a module for another machine (...)"  another processor, 32-bit, big-endian
//   "not a loadable module (...)"         neither ELF nor PE, or not a shared library
//   "cannot be read: ..."
// The file is read with plain reads; no offset in it is trusted before it is checked.
std::string module_file_problem(const std::string& path);

}  // namespace host
