/*
 * Opens a module file for LoadedModule. It checks that the path exists, is a regular file and can
 * be read, and can load a private temporary copy instead. It checks the headers with
 * module_file_problem, loads the file, then finds the descriptor and the tool server. Each failure
 * sets `error` through fail and returns null. The half-built object is then destroyed, which
 * unloads any handle and deletes any copy.
 */
#include "host/loader.h"

#include "host/module_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace host {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
void* os_open(const std::string& path, std::string& why) {
    HMODULE h = LoadLibraryA(path.c_str());
    if (!h) why = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(h);
}
void* os_symbol(void* h, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(h), name));
}
void os_close(void* h) { FreeLibrary(static_cast<HMODULE>(h)); }
long process_id() { return static_cast<long>(GetCurrentProcessId()); }
#else
void* os_open(const std::string& path, std::string& why) {
    // RTLD_NOW makes a module with unresolved symbols fail here rather than at a later call;
    // RTLD_LOCAL keeps its symbols from resolving libraries loaded after it.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        why = e ? e : "dlopen failed";
    }
    return h;
}
void* os_symbol(void* h, const char* name) { return dlsym(h, name); }
void os_close(void* h) { dlclose(h); }
long process_id() { return static_cast<long>(getpid()); }
#endif

// Returns the message as well, though the callers here use only `error`.
std::string fail(std::string& error, const std::string& path, const std::string& reason) {
    error = path + ": " + reason;
    return error;
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::open(const std::string& path, std::string& error,
                                                 bool fresh_copy) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fail(error, path, "no such file");
        return nullptr;
    }
    if (!fs::is_regular_file(path, ec)) {
        fail(error, path, "not a regular file");
        return nullptr;
    }
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        fail(error, path, std::string("cannot be read: ") + std::strerror(errno));
        return nullptr;
    }

    std::unique_ptr<LoadedModule> m(new LoadedModule());
    m->path_ = path;
    // A path the user gives is a path: a bare file name means the file in the current folder,
    // never a search of the system's library folders.
    std::string load_path = path;
    // The test treats a name as bare only when it has no slash or backslash and no drive letter:
    // "tool.so" becomes "./tool.so", while "C:tool.dll" and "lib/tool.so" stay as given.
    if (path.find_first_of("/\\") == std::string::npos && !(path.size() > 1 && path[1] == ':'))
        load_path = "./" + path;
    if (fresh_copy) {
        // The process id keeps names apart between processes, and the counter keeps them apart
        // within one process. For example, the third copy of "a.so" in process 4120 is
        // "taverin_module_4120_2.so".
        static std::atomic<int> counter{0};
        const fs::path dir = fs::temp_directory_path(ec);
        const fs::path copy = dir / ("taverin_module_" + std::to_string(process_id()) + "_" +
                                     std::to_string(counter++) + fs::path(path).extension().string());
        // An error from temp_directory_path is checked before copying. Overwriting replaces a
        // stale file left under the same name.
        if (ec || !fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) {
            fail(error, path, "cannot make a private copy: " + ec.message());
            return nullptr;
        }
        m->temp_copy_ = copy.string();
        load_path = m->temp_copy_;
    }

    // The headers are checked against the file's size first: the loader would map a segment
    // of a cut-short file and die of a bus error when it touched the missing part.
    std::string why = module_file_problem(load_path);
    if (!why.empty()) {
        fail(error, path, why);
        return nullptr;
    }
    // The copy is what gets loaded when there is one, but messages name the user's path.
    m->handle_ = os_open(load_path, why);
    if (!m->handle_) {
        fail(error, path, "not a loadable module (" + why + ")");
        return nullptr;
    }
    m->descriptor_ =
        static_cast<taverin::ModuleDescriptor*>(os_symbol(m->handle_, taverin::kDescriptorSymbol));
    if (!m->descriptor_) {
        fail(error, path, "no module descriptor (_mod_descrip not exported)");
        return nullptr;
    }
    if (m->descriptor_->sync != taverin::kModuleSync) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "wrong sync word 0x%08x", m->descriptor_->sync);
        fail(error, path, buf);
        return nullptr;
    }
    // The server table ends at the first record without a class name. The first record that
    // matches and has an activate entry is taken.
    for (const taverin::ServerRecord* s = m->descriptor_->servers; s && s->class_name; ++s) {
        if (std::strcmp(s->class_name, taverin::kToolClass) == 0 && s->server_name &&
            std::strcmp(s->server_name, taverin::kServerName) == 0 && s->activate) {
            m->server_ = s;
            break;
        }
    }
    if (!m->server_) {
        fail(error, path, "no server \"orvik_Taverin\" of class \"LayoutTool\"");
        return nullptr;
    }
    return m;
}

void* LoadedModule::startup() {
    // Later calls return the kept data without calling startup again. Without a startup entry the
    // data stays null.
    if (!started_ && descriptor_->startup) server_data_ = descriptor_->startup();
    started_ = true;
    return server_data_;
}

LoadedModule::~LoadedModule() {
    // Shutdown runs only after startup and before the module is unloaded, since it is the module's
    // own code.
    if (started_ && descriptor_ && descriptor_->shutdown) descriptor_->shutdown(server_data_);
    if (handle_) os_close(handle_);
    if (!temp_copy_.empty()) {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        fs::remove(temp_copy_, ec);
    }
}

}  // namespace host
