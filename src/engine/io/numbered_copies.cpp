#include "engine/io/numbered_copies.h"

#include <system_error>

#include "engine/core/assert.h"
#include "engine/io/bounded_file.h"

namespace sc {

namespace fs = std::filesystem;

namespace {

// True when nothing is at `p` (a dangling symlink counts as something).
bool isFree(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::not_found;
}

// Frees `p` by removing what is there; "" or why it could not. Only ever a file
// or a symlink: a folder someone put in the way is left alone, and its contents with it.
std::string removeIfThere(const fs::path& p) {
    if (isFree(p)) return "";
    std::error_code ec;
    if (fs::symlink_status(p, ec).type() == fs::file_type::directory) return p.filename().string() + " is a folder";
    fs::remove(p, ec);
    if (ec) return p.filename().string() + ": " + ec.message();
    return isFree(p) ? "" : p.filename().string() + " cannot be removed";
}

// Moves `from` onto the free place `to`; "" when `from` is gone (or was never there).
std::string moveOntoFree(const fs::path& from, const fs::path& to) {
    if (isFree(from)) return "";
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return from.filename().string() + ": " + ec.message();
    return "";
}

}  // namespace

fs::path numberedCopy(const fs::path& path, int n) { return fs::path(path.string() + "." + std::to_string(n)); }

std::string shiftNumberedCopies(const fs::path& path, int keep) {
    SC_ASSERT(keep >= 0, "a count of copies to keep cannot be negative");
    if (keep == 0) return removeIfThere(path);
    // Walk down from the oldest: a place is filled only once it is free.
    std::string blocked = removeIfThere(numberedCopy(path, keep));
    for (int n = keep - 1; n >= 1 && blocked.empty(); --n) blocked = moveOntoFree(numberedCopy(path, n), numberedCopy(path, n + 1));
    if (!blocked.empty()) return blocked;
    return moveOntoFree(path, numberedCopy(path, 1));
}

bool rotateAppendFile(AppendFile& out, const fs::path& path, int keep, std::string& notMoved, std::string& why) {
    out.close();
    notMoved = shiftNumberedCopies(path, keep);
    if (!out.open(path, why)) return false;
    if (notMoved.empty()) return true;
    if (out.truncate(why)) return true;
    why = "it is full and cannot be rotated: " + notMoved + ", " + why;
    out.close();
    return false;
}

}  // namespace sc
