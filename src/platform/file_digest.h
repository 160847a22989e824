#pragma once
// The SHA-256 of a file's content, to prove two files identical.
#include <optional>
#include <string>

namespace platform {

// The digest in hex, or nothing when the file cannot be read. fromDisk
// first drops the file's cached pages (it must be flushed), so that what
// is hashed is what the disk gives back.
std::optional<std::string> FileDigest(const std::string& path, bool fromDisk);

}  // namespace platform
