#include "host/program/output/files.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace host {

namespace fs = std::filesystem;

std::string reason(const std::error_code& ec) {
    // Our own words for the cases a user meets: the systems' wording differs between
    // platforms and languages.
    static const struct {
        std::errc code;
        const char* words;
    } kWords[] = {
        {std::errc::permission_denied, "permission denied"},
        {std::errc::operation_not_permitted, "permission denied"},
        {std::errc::no_such_file_or_directory, "no such folder"},
        {std::errc::read_only_file_system, "read-only file system"},
        {std::errc::no_space_on_device, "no space left on the device"},
        {std::errc::file_too_large, "the file is too large for the file system"},
        {std::errc::is_a_directory, "is a folder"},
        {std::errc::not_a_directory, "a part of the path is a file, not a folder"},
        {std::errc::file_exists, "a file of that name is in the way"},
        {std::errc::filename_too_long, "the name is too long"},
        {std::errc::too_many_symbolic_link_levels, "too many links in the path"},
        {std::errc::io_error, "input/output error"},
        {std::errc::device_or_resource_busy, "the file is in use"},
        {std::errc::too_many_files_open, "too many files open"},
        {std::errc::invalid_argument, "the name is not allowed here"},
    };
    for (const auto& w : kWords)
        if (ec == w.code) return w.words;
    return ec.message().empty() ? "the system refused" : ec.message();
}

namespace {

// As many links as Linux follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::error_code last_error() { return {errno, std::generic_category()}; }

void remove_quietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// What is in a place that is neither a regular file nor empty, in words.
const char* kind_words(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "is a folder, not a file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a regular file";
    case fs::file_type::fifo: return "is a named pipe (FIFO), not a regular file";
    case fs::file_type::socket: return "is a socket, not a regular file";
    default: return "is not a regular file";
    }
}

int create_exclusive(const std::string& name) {
#if defined(_WIN32)
    return ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

// Makes `name` as a new file, never through what is in its place: a link there is not
// followed and a pipe not opened. A regular file or a link of that name (the temporary file
// of a run that was stopped) is removed first; anything else there is in the way.
std::FILE* create_new(const std::string& name, std::string& why) {
    int fd = create_exclusive(name);
    if (fd < 0 && errno == EEXIST) {
        std::error_code ec;
        const auto left = fs::symlink_status(name, ec);
        if (!fs::is_regular_file(left) && !fs::is_symlink(left)) {
            why = fs::path(name).filename().string() + " is in the way";
            return nullptr;
        }
        fs::remove(name, ec);
        fd = create_exclusive(name);
    }
    if (fd < 0) {
        why = reason(last_error());
        return nullptr;
    }
#if defined(_WIN32)
    std::FILE* f = ::_fdopen(fd, "wb");
#else
    std::FILE* f = ::fdopen(fd, "wb");
#endif
    if (!f) {
        why = reason(last_error());
#if defined(_WIN32)
        ::_close(fd);
#else
        ::close(fd);
#endif
    }
    return f;
}

}  // namespace

PendingFiles::~PendingFiles() { abandon(); }

bool PendingFiles::fail(File& f, const std::string& why, std::string& error) {
    error = f.path + ": cannot be written (" + why + ")";
    abandon();
    return false;
}

int PendingFiles::open(const std::string& path, std::string& error) {
    files_.push_back({path, "", "", nullptr});
    File& f = files_.back();
    std::string why;
    f.place = write_place(path, why);
    const std::string temporary = f.place + ".partial";
    if (!f.place.empty()) f.stream = create_new(temporary, why);
    if (!f.stream) {
        fail(f, why, error);  // nothing of it was made, so nothing is removed
        return -1;
    }
    f.temporary = temporary;
    return static_cast<int>(files_.size() - 1);
}

bool PendingFiles::write(int file, const std::string& text, std::string& error) {
    File& f = files_[static_cast<size_t>(file)];
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), f.stream) != text.size())
        return fail(f, errno ? reason(last_error()) : "the write failed", error);
    return true;
}

bool PendingFiles::close(int file, std::string& error) {
    File& f = files_[static_cast<size_t>(file)];
    errno = 0;
    const bool ok = std::fclose(f.stream) == 0;
    f.stream = nullptr;
    if (!ok) return fail(f, errno ? reason(last_error()) : "the write failed", error);
    return true;
}

bool PendingFiles::write_file(const std::string& path, const std::string& text, std::string& error) {
    const int f = open(path, error);
    return f >= 0 && write(f, text, error) && close(f, error);
}

bool PendingFiles::commit(std::string& error) {
    for (File& f : files_) {
        std::error_code ec;
        fs::rename(f.temporary, f.place, ec);
        if (ec) return fail(f, reason(ec), error);
        f.temporary.clear();
    }
    files_.clear();
    return true;
}

void PendingFiles::abandon() {
    for (File& f : files_) {
        if (f.stream) std::fclose(f.stream);  // closed before it is removed
        if (!f.temporary.empty()) remove_quietly(f.temporary);
    }
    files_.clear();
}

std::string folder_problem(const std::string& path) {
    std::error_code ec;
    const auto link = fs::symlink_status(path, ec);
    const auto st = fs::status(path, ec);
    if (fs::is_symlink(link) && !fs::exists(st)) return path + ": is a link to something that does not exist";
    if (fs::exists(st) && !fs::is_directory(st)) return path + ": is a file, not a folder";
    return "";
}

std::string write_place(const std::string& path, std::string& why) {
    std::error_code ec;
    // What the system finds at the end of every link.
    const auto found = fs::status(path, ec);
    if (fs::exists(found) && !fs::is_regular_file(found)) {
        why = kind_words(found.type());
        return "";
    }
    fs::path place(path);
    for (int links = 0; fs::is_symlink(fs::symlink_status(place, ec)); ++links) {
        const fs::path target = fs::read_symlink(place, ec);
        if (links == kMaxLinks || ec) {
            why = reason(ec ? ec : std::make_error_code(std::errc::too_many_symbolic_link_levels));
            return "";
        }
        place = target.is_absolute() ? target : place.parent_path() / target;
    }
    // A link the system keeps for an open file (/proc/self/fd/N) names no place of that file.
    if (fs::exists(found) && !fs::equivalent(place, path, ec)) {
        why = "is a link to an open file, not to a file by its name";
        return "";
    }
    return place.string();
}

std::string file_problem(const std::string& path) {
    std::string why;
    return write_place(path, why).empty() ? path + ": " + why : "";
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path pa = fs::absolute(a, ec).lexically_normal();
    if (ec) return false;
    const fs::path pb = fs::absolute(b, ec).lexically_normal();
    return !ec && pa == pb;
}

}  // namespace host
