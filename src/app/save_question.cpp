/*
 * Turns the answer of a caller's question function into go on or stay: whatever is neither Yes nor
 * Cancel counts as No, and a failed save stays, like Cancel.
 */
#include "app/save_question.h"

#include "base/answers.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "ui/dialogs/message_box.h"

namespace telvo {

bool AskToSave(const std::function<int(std::string_view question)>& ask) {
  if (!AppState.Modified) return true;
  const int answer = ask(SaveQuestionText);
  if (answer == AnswerYes) return SaveDescriptions();
  return answer != AnswerCancel;
}

bool AskToSave() {
  return AskToSave([](std::string_view question) -> int { return YesNoCancelBox(question, true); });
}

}  // namespace telvo
