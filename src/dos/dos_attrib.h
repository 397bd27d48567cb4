// The DOS attribute byte as Samba and Wine keep it in the extended attribute
// user.DOSATTRIB, so that hidden and system marks set by Windows clients (or
// by TELVO) survive on Linux.
//
// Forms read: the hex string "0x22" (with or without a trailing NUL), and the
// binary blobs of versions 1 to 5: a NUL-terminated hex string (often empty),
// a 16-bit version, the 16-bit union level, padding to 4, then the version's
// record (little-endian), whose attribute word TELVO reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telvo {

inline constexpr char DosAttribXattr[] = "user.DOSATTRIB";

// The attribute word of a user.DOSATTRIB value; none when it cannot be read.
std::optional<uint32_t> ParseDosAttrib(std::string_view value);

// The value to store for attr. A version 4 or 5 blob keeps its layout and its
// times with the attribute word patched; anything else becomes the hex string.
std::string ComposeDosAttrib(std::string_view existing, uint32_t attr);

}  // namespace telvo
