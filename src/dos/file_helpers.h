// The two text helpers that reach the disk.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

inline constexpr uint8_t DeleteDone = 0;
inline constexpr uint8_t DeleteFailed = 1;
inline constexpr uint8_t DeleteNoSuchEntry = 255;

// True when a search for name with every attribute finds an entry; a
// directory or a matching wildcard pattern counts too.
bool FileExists(std::string_view name);
// 0 deleted, 1 the delete failed (a directory, a read-only file), 255 no such entry.
uint8_t DeleteFile(std::string_view name);

}  // namespace telvo
