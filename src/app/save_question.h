// The question TELVO asks before it leaves descriptions unsaved: on a drive
// or directory change and when the user leaves.
#pragma once

#include <functional>
#include <string_view>

namespace telvo {

inline constexpr char SaveQuestionText[] = "Save DESCRIPT.ION?";

// Asks the question when AppState.Modified is set, through ask (1 Yes,
// 2 No, 3 Cancel), and saves on Yes. True when the caller may go on: nothing
// unsaved, No, or Yes and the save went through.
bool AskToSave(const std::function<int(std::string_view question)>& ask);
// AskToSave in a red Yes/No/Cancel message box.
bool AskToSave();

}  // namespace telvo
