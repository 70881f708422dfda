/*
 * Keeps the pictures in the --out folder and the record that names them. write and write_chart add
 * each picture to a PendingFiles batch and note its name in written_. record runs before the batch
 * is committed: it reads the earlier record, keeps in earlier_ the recorded names this run did not
 * write that still exist, and adds the new record to the same batch. remove_earlier runs after the
 * commit and deletes those names. place_problem checks the record's path and each step picture's
 * path before anything is written.
 */
#include "host/program/output/picture_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace host {

namespace fs = std::filesystem;

namespace {

// The record's first line. A file whose first line differs counts as no record, so none of its
// names is ever removed.
constexpr const char* kRecordHeading = "taverin-host pictures";

// The names an earlier run recorded in `folder`; none when there is no record.
std::vector<std::string> recorded(const std::string& folder) {
    std::vector<std::string> names;
    std::ifstream in(fs::path(folder) / kPictureRecord, std::ios::binary);
    std::string line;
    // Each line must pass is_picture_name, so a record can only name files shaped like a run's
    // pictures, whatever else is written in it.
    if (!std::getline(in, line) || line != kRecordHeading) return names;
    while (std::getline(in, line))
        if (is_picture_name(line)) names.push_back(line);
    return names;
}

}  // namespace

bool is_picture_name(const std::string& name) {
    if (name == kChartName) return true;
    const std::string head = "step_";
    if (name.compare(0, head.size(), head) != 0) return false;
    size_t i = head.size();
    // `digits` marks where the digits start. If the scan does not move past it, there are no
    // digits and the name is refused: "step__top.svg" is refused, while "step_12_top.svg" leaves
    // the tail "_top.svg".
    const size_t digits = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    if (i == digits) return false;
    const std::string tail = name.substr(i);
    return tail == "_camera.svg" || tail == "_top.svg";
}

PictureFiles::PictureFiles(std::string folder, size_t last_step) : folder_(std::move(folder)), last_step_(last_step) {
    // The width is the digit count of last_step, never below 2: last_step 7 gives 2 ("step_07"),
    // and 123 gives 3 ("step_007").
    width_ = std::max(2, static_cast<int>(std::to_string(last_step).size()));
}

std::string PictureFiles::name(size_t step, const char* view) const {
    char text[64];
    // %0*zu takes width_ as the field width and pads with zeros. A step wider than width_ is
    // printed in full, not cut.
    std::snprintf(text, sizeof text, "step_%0*zu_%s.svg", width_, step, view);
    return text;
}

std::string PictureFiles::path(size_t step, const char* view) const { return folder_ + "/" + name(step, view); }

std::string PictureFiles::place_problem() const {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return "";  // a new folder holds nothing in the way
    std::string problem = file_problem(folder_ + "/" + kPictureRecord);
    // Steps run from 0, the state before the first step, to last_step_ inclusive, each with both
    // views. The loops stop at the first problem found.
    for (size_t n = 0; n <= last_step_ && problem.empty(); ++n)
        for (const char* view : {"camera", "top"})
            if (problem.empty()) problem = file_problem(path(n, view));
    return problem;
}

bool PictureFiles::make_folder(std::string& error) const {
    // Only the folder itself: a mistyped parent is not made along with it.
    std::error_code ec, ignored;
    // create_directory reports no error when the folder already exists, so an existing folder
    // passes here.
    fs::create_directory(folder_, ec);
    // Windows says a file in the path is a missing folder; said as Linux says it.
    if (ec == std::errc::no_such_file_or_directory && fs::exists(fs::path(folder_).parent_path(), ignored))
        ec = std::make_error_code(std::errc::not_a_directory);
    // The message names the path of step 0's camera picture rather than the folder itself.
    if (ec) error = path(0, "camera") + ": cannot be written (" + reason(ec) + ")";
    return !ec;
}

bool PictureFiles::write(PendingFiles& files, size_t step, const char* view, const std::string& svg, std::string& error) {
    // Only the first picture, while written_ is still empty, makes the folder. Later writes count
    // on it being there.
    if (written_.empty() && !make_folder(error)) return false;
    if (!files.write_file(path(step, view), svg, error)) return false;
    written_.push_back(name(step, view));
    return true;
}

bool PictureFiles::write_chart(PendingFiles& files, const std::string& svg, std::string& error) {
    if (!files.write_file(chart_path(), svg, error)) return false;
    written_.push_back(kChartName);
    return true;
}

bool PictureFiles::record(PendingFiles& files, std::string& error) {
    // This run's names go into a set, so each recorded name is looked up in constant time.
    const std::unordered_set<std::string> now(written_.begin(), written_.end());
    earlier_.clear();
    for (const std::string& n : recorded(folder_)) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link still counts as present. A
        // recorded name that is already gone drops out of the new record.
        if (!now.count(n) && fs::exists(fs::symlink_status(fs::path(folder_) / n, ec))) earlier_.push_back(n);
    }
    std::string text = std::string(kRecordHeading) + "\n";
    // This run's names come first, then the earlier ones still present. If those are not removed
    // after the commit, the next run's record still lists them and removes them.
    for (const auto* list : {&written_, &earlier_})
        for (const std::string& n : *list) text += n + "\n";
    // The record goes into the same batch as the pictures, so it is committed together with them.
    return files.write_file(folder_ + "/" + kPictureRecord, text, error);
}

void PictureFiles::remove_earlier() const {
    // Failures while checking or removing are caught in ec and passed over, so one stubborn file
    // does not stop the rest.
    for (const std::string& n : earlier_) {
        const fs::path p = fs::path(folder_) / n;
        std::error_code ec;
        // A file of its own: not a folder, and not a link (whose target is not the run's).
        if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
    }
}

}  // namespace host
