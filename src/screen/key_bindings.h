// Key binding tables: each modal loop of TELVO keeps its keys as a table of
// rows (a key and the command it runs) that reads like the loop's help, and
// looks a key up in it here. A command is a plain function or a member
// function of the loop's object; keys without a row run nothing.
#pragma once

#include <array>
#include <cstddef>

#include "screen/keyboard.h"

namespace telvo {

template <class Command>
struct KeyBinding {
  KeyCode Key;
  Command Run;
};

// The command that table binds to key, or a null command when it binds none.
template <class Command, std::size_t N>
constexpr Command BoundCommand(const std::array<KeyBinding<Command>, N>& table, KeyCode key) {
  for (const KeyBinding<Command>& b : table)
    if (b.Key == key) return b.Run;
  return nullptr;
}

}  // namespace telvo
