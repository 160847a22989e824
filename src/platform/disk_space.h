#pragma once
// What a folder's file system can still take, for the checks that stop a
// run before it fills the disk.
#include <cstdint>
#include <string>

namespace platform {

// Bytes that this user may still write in the folder's file system; -1
// when that cannot be told.
std::int64_t AvailableBytes(const std::string& folder);

// Size of a regular file; 0 when there is none.
std::int64_t FileSize(const std::string& name);

// The space a file of that size takes in the folder's file system: whole
// blocks, plus one for the file's own record.
std::int64_t SpaceTaken(const std::string& folder, std::int64_t size);

// Whether two existing paths lie on the same file system.
bool SameFileSystem(const std::string& a, const std::string& b);

}  // namespace platform
