// The CSI tokenizer cuts a sequence into marker, parameters, intermediates and
// final without knowing what it means; every case shows the bytes after
// "ESC [" and the pieces, written back as "marker|params|intermediates|final".
#include "screen/terminal/csi_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvo {
namespace {

std::string Pieces(const CsiSequence& seq) {
  std::string params;
  for (std::size_t i = 0; i < seq.Params.size(); ++i) {
    if (i) params += ';';
    for (std::size_t j = 0; j < seq.Params[i].Sub.size(); ++j) {
      if (j) params += ':';
      int v = seq.Params[i].Sub[j];
      params += v < 0 ? "-" : std::to_string(v);
    }
  }
  return std::string(seq.Marker ? 1 : 0, seq.Marker) + "|" + params + "|" + seq.Intermediates + "|" +
         seq.Final;
}

TEST(CsiTokenizer, CutsSequencesIntoTheirPieces) {
  struct Case {
    std::string Bytes;
    CsiStatus Status;
    std::size_t Length;
    std::string Pieces;  // for complete sequences
  };
  const std::vector<Case> cases = {
      {"A", CsiComplete, 1, "|||A"},
      {"1;5D", CsiComplete, 4, "|1;5||D"},
      {"20~x", CsiComplete, 3, "|20||~"},
      {"97:65;3u", CsiComplete, 8, "|97:65;3||u"},
      {"99;5:3u", CsiComplete, 7, "|99;5:3||u"},
      {";5u", CsiComplete, 3, "|;5||u"},
      {"1::2u", CsiComplete, 5, "|1:-:2||u"},
      {"?1u", CsiComplete, 3, "?|1||u"},
      {"?2026;2$y", CsiComplete, 9, "?|2026;2|$|y"},
      {"<0;3;4M", CsiComplete, 7, "<|0;3;4||M"},
      {">1;2 q", CsiComplete, 6, ">|1;2| |q"},
      {"7$", CsiComplete, 2, "|7||$"},                     // rxvt's Shift suffix is a final
      {"99999999999~", CsiComplete, 12, "|999999999||~"},  // a huge number stops growing
      {"", CsiIncomplete, 0, ""},
      {"1;5", CsiIncomplete, 3, ""},
      {"?2026;2$", CsiIncomplete, 8, ""},
      {"1;\x1bOP", CsiBroken, 2, ""},  // a control byte starts the next key
      {"1\x80", CsiBroken, 1, ""},
      {std::string(65, '1'), CsiBroken, 65, ""},  // too long to be a sequence
      {std::string(64, '1'), CsiIncomplete, 64, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ESC [ " + c.Bytes);
    CsiToken t = TokenizeCsi(c.Bytes);
    EXPECT_EQ(t.Status, c.Status);
    EXPECT_EQ(t.Length, c.Length);
    if (c.Status == CsiComplete) {
      EXPECT_EQ(Pieces(t.Sequence), c.Pieces);
    }
  }
}

TEST(CsiTokenizer, MissingParametersTakeTheFallback) {
  CsiToken t = TokenizeCsi(";5:3u");
  ASSERT_EQ(t.Status, CsiComplete);
  EXPECT_EQ(t.Sequence.Param(0, 1), 1);
  EXPECT_EQ(t.Sequence.Param(1, 1), 5);
  EXPECT_EQ(t.Sequence.Param(7, 42), 42);
}

}  // namespace
}  // namespace telvo
