// The words TELVO tells the user about a directory it lists and the
// description file it reads or writes there. The file layers hand them back
// with their results; the program shows them.
#pragma once

namespace telvo {

inline constexpr char WriteErrorText[] = "Error writing DESCRIPT.ION";
inline constexpr char TooLargeText[] = "DESCRIPT.ION is too large to read";
// Wider than a message box's line: said on two.
inline constexpr char Utf16Text[] = "DESCRIPT.ION is in UTF-16,\nwhich TELVO does not read";
inline constexpr char LinkText[] = "DESCRIPT.ION is a link,\nwhich TELVO does not follow";
inline constexpr char NotRegularText[] = "DESCRIPT.ION is not a regular file,\nwhich TELVO does not read";
inline constexpr char TooManyEntriesText[] = "Too many entries: the list is incomplete";
inline constexpr char LowMemoryText[] = "Not enough memory: the list is incomplete";
inline constexpr char UnreadableDirectoryText[] = "This directory cannot be read";

}  // namespace telvo
