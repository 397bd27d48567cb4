// The answers of a Yes/No/Cancel question: what the message box returns and
// what the save question expects back.
#pragma once

#include <cstdint>

namespace telvo {

enum YesNoCancel : uint8_t {
  AnswerYes = 1,
  AnswerNo = 2,
  AnswerCancel = 3,
};

}  // namespace telvo
