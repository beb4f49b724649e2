#pragma once
// Reading a whole file that someone else wrote: only a regular file (never a
// folder, a pipe or a device, which could hang the read or never end), and only
// up to a size cap, checked before the bytes are read.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace sc {

inline constexpr std::size_t kMaxSceneFileBytes = std::size_t{8} << 20;
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxServedBodyBytes = std::size_t{64} << 20;

// The bytes of `path`, or nullopt with `why` ("not a regular file (a folder)",
// "larger than the cap of 8388608 bytes", the system's reason it cannot be opened).
std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& why);

}  // namespace sc
