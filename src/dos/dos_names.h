// Short names: how a Linux file name is shown to TELVO as a DOS 8.3 name.
//
// A host name that is a valid 8.3 name once upper-cased is shown upper-cased
// (readme.txt -> README.TXT). Any other name gets an alias that depends only
// on the bytes of that one name, never on its neighbours or the read order, so
// an alias stays the same while other files come and go:
//   first character, five base-36 hash digits, "~", one more digit, and the
//   extension when it is 1 to 3 valid characters   ("LO7JQ0~4.TXT").
// Neighbours matter only where names would clash, so that no two entries of
// a directory ever share a name. Case twins (a.txt beside A.TXT): the
// all-upper-case spelling keeps the plain name (else the smallest spelling in
// byte order does) and the others get aliases. An alias that a plain name
// holds, or that two names would share, goes to none of them: each takes the
// first later round that is free, in the byte order of the names, so a name
// that once meant one file never comes to mean its twin.
#pragma once

#include <string>
#include <string_view>

namespace telvo {

// True for a character that a DOS short name may hold (after upper-casing).
bool IsShortNameChar(unsigned char c);
// True when name (any case) is a valid 8.3 name: 1-8 characters, at most one
// dot, then 1-3 characters, every one of them allowed.
bool IsValidShortName(std::string_view name);
// True when a host name is known by its DOS name: the host name is a valid
// 8.3 name (in any case) and dosName, the DOS name it has, is its own upper
// case and no alias. Such a name is shown in its DOS form; any other as the
// host name it is.
bool KnownByDosName(std::string_view hostName, std::string_view dosName);
// The ASCII letters made upper case, every other byte as it is. Unlike
// ChangeCase it never cuts at 255 characters: host names and paths are not
// TELVO texts and must keep every byte to find their file again.
std::string UpperAscii(std::string_view s);
// True when UpperAscii(s) == upper, without making the copy.
bool UpperAsciiEquals(std::string_view s, std::string_view upper);
// The alias of a host name, from its exact bytes (case-sensitive). Round 0
// is the alias a name has; the later rounds give it others, for the rare
// directory where that one is not free (see above).
std::string ShortAlias(std::string_view hostName, unsigned round = 0);

}  // namespace telvo
