#pragma once
// Numbered older copies of a file that grows (the log, the analytics queue):
// "NAME.1" is the newest copy, "NAME.keep" the oldest. Shifting them makes room
// for NAME: the oldest is removed, each other one moves up one, NAME becomes
// "NAME.1". A copy is only ever moved onto a free place: when one cannot be
// removed or moved (a folder in its place, no permission), nothing below it moves
// either, so no copy is overwritten; NAME then stays where it is and the caller
// is told why.
#include <filesystem>
#include <string>

namespace sc {

class AppendFile;

// The file NAME.n of the n-th older copy (n >= 1).
std::filesystem::path numberedCopy(const std::filesystem::path& path, int n);

// Moves NAME aside as described above, keeping at most `keep` copies (0: NAME is
// removed). "" when NAME is moved aside or was missing, else why it is not.
std::string shiftNumberedCopies(const std::filesystem::path& path, int keep);

// Rotates the growing file `out` appends to at `path`: closes it, shifts the
// copies and opens NAME again. When NAME could not be moved aside it is emptied
// instead, or it would rotate again at every line; `notMoved` then says why
// (empty when it moved), for the caller's note. False, with `why`, when the
// file cannot be written any more (`out` is closed then).
bool rotateAppendFile(AppendFile& out, const std::filesystem::path& path, int keep, std::string& notMoved,
                      std::string& why);

}  // namespace sc
