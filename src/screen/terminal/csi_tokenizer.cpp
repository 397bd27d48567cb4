/*
 * Cuts a control sequence into marker, parameters, intermediates and final byte. TokenizeCsi finds
 * the boundaries in one forward pass, then hands the parameter text to ParseCsiParams. No state
 * survives a call, so after an incomplete result the bytes must be passed again from the start.
 */
#include "screen/terminal/csi_tokenizer.h"

namespace telvo {
namespace {

bool IsParamByte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }

}  // namespace

std::vector<CsiParam> ParseCsiParams(std::string_view text) {
  std::vector<CsiParam> params(1);
  int* current = nullptr;
  for (char c : text) {
    if (c == ';') {
      params.emplace_back();
      current = nullptr;
    } else if (c == ':') {
      // In ":5" nothing precedes the colon, so a -1 stands for the missing first value and the
      // result is -1, 5.
      if (params.back().Sub.empty()) params.back().Sub.push_back(-1);
      params.back().Sub.push_back(-1);
      current = &params.back().Sub.back();
    } else if (c >= '0' && c <= '9') {
      if (!current) {
        if (params.back().Sub.empty()) params.back().Sub.push_back(-1);
        current = &params.back().Sub.back();
      }
      if (*current < 0) *current = 0;
      // Once the value reaches 100000000 further digits are dropped, which keeps it within an int.
      if (*current < 100000000) *current = *current * 10 + (c - '0');
    }
  }
  return params;
}

CsiToken TokenizeCsi(std::string_view s) {
  CsiToken t;
  std::size_t i = 0;
  char marker = 0;
  if (i < s.size() && (s[i] == '?' || s[i] == '<' || s[i] == '>' || s[i] == '=')) marker = s[i++];
  std::size_t paramStart = i;
  while (i < s.size() && IsParamByte(static_cast<uint8_t>(s[i]))) ++i;
  std::size_t paramEnd = i;
  std::size_t interStart = i;
  while (i < s.size() && IsIntermediateByte(static_cast<uint8_t>(s[i]))) {
    if (s[i] == '$' && marker != '?') break;
    ++i;
  }
  if (i >= s.size()) {
    t.Length = i;
    t.Status = i > MaxCsiLength ? CsiBroken : CsiIncomplete;
    return t;
  }
  uint8_t f = static_cast<uint8_t>(s[i]);
  if (f < 0x20 || f > 0x7E) {
    t.Status = CsiBroken;
    // The byte that broke the sequence is not counted, so reading resumes with it.
    t.Length = i;
    return t;
  }
  t.Status = CsiComplete;
  t.Length = i + 1;
  t.Sequence.Marker = marker;
  t.Sequence.Params = ParseCsiParams(s.substr(paramStart, paramEnd - paramStart));
  t.Sequence.Intermediates = std::string(s.substr(interStart, i - interStart));
  t.Sequence.Final = static_cast<char>(f);
  return t;
}

}  // namespace telvo
