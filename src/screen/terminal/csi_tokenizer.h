// The first step of reading a terminal's control sequences: cutting a CSI
// sequence ("ESC [" marker, parameters, intermediates, final) out of the bytes
// without giving it any meaning. The key decoder then looks the pieces up.
//
// A parameter holds its ":"-separated values, so that kitty's "97:65" stays
// one parameter; a value left out is -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telvo {

struct CsiParam {
  std::vector<int> Sub;  // ":"-separated values; a missing value is -1
  int Value(int fallback) const { return Sub.empty() || Sub[0] < 0 ? fallback : Sub[0]; }
};

struct CsiSequence {
  char Marker = 0;               // '?', '<', '>' or '=' right after "ESC [", else 0
  std::vector<CsiParam> Params;  // ";"-separated; at least one, perhaps empty
  std::string Intermediates;     // bytes 0x20..0x2F before the final
  char Final = 0;                // 0x40..0x7E, or rxvt's '$' suffix
  // The first value of parameter i, or fallback where it is missing.
  int Param(std::size_t i, int fallback) const {
    return i < Params.size() ? Params[i].Value(fallback) : fallback;
  }
};

enum CsiStatus : uint8_t {
  CsiComplete = 0,    // Length bytes make the sequence
  CsiIncomplete = 1,  // the bytes end before the final; more may come
  CsiBroken = 2,      // not a sequence: drop Length bytes and read on from there
};

struct CsiToken {
  CsiStatus Status = CsiIncomplete;
  std::size_t Length = 0;
  CsiSequence Sequence;  // filled when complete
};

// Longer "sequences" are noise: once that many bytes came without a final,
// they are dropped.
inline constexpr std::size_t MaxCsiLength = 64;

// Cuts one sequence from s, which starts right after "ESC [". A control byte
// before the final breaks the sequence off (it starts the next key). Outside
// a "?" reply, '$' ends the sequence: rxvt sends it as the Shift suffix of
// its "ESC [ 7 $" keys.
CsiToken TokenizeCsi(std::string_view s);

// The ";"- and ":"-separated numbers of a parameter text such as "1;5" or
// "97:65;3"; bytes other than digits and separators are ignored.
std::vector<CsiParam> ParseCsiParams(std::string_view text);

}  // namespace telvo
