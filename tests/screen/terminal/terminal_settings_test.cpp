// The terminal session's settings from the environment: TELVO_MOUSE takes
// the usual words for off, in any case; anything else, and no setting, asks
// for the mouse, except where the terminal cannot take it.
#include <gtest/gtest.h>

#include "screen/terminal/terminal_main.h"

namespace telvo {
namespace {

TEST(TerminalSettings, MouseIsOffForTheUsualFalseWords) {
  const struct Case {
    const char* setting;  // null: TELVO_MOUSE unset
    bool wanted;
  } cases[] = {
      {nullptr, true},  {"", true},       {"1", true},      {"on", true},   {"yes", true},
      {"offish", true}, {"0", false},     {"off", false},   {"OFF", false}, {"no", false},
      {"No", false},    {"false", false}, {"FALSE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    EXPECT_EQ(MouseWanted(c.setting, false, false), c.wanted);
    EXPECT_FALSE(MouseWanted(c.setting, true, false)) << "the Linux console";
    EXPECT_FALSE(MouseWanted(c.setting, false, true)) << "GNU screen";
  }
}

}  // namespace
}  // namespace telvo
