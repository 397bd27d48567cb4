// The question before unsaved descriptions are left: asked only when there
// are some, and each answer's end, a failed save among them.
#include "app/save_question.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/answers.h"
#include "descript/descript_messages.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "state/store_hooks.h"
#include "testing/temp_tree.h"

namespace telvo {
namespace {

class SaveQuestion : public testing::TempTree {
 protected:
};

TEST_F(SaveQuestion, AskToSaveAnswers) {
  File("a.txt");
  std::vector<std::string> shown;
  int answer = AnswerCancel;
  int asked = 0;
  const auto ask = [&](std::string_view q) {
    ++asked;
    EXPECT_EQ(q, "Save DESCRIPT.ION?");
    return answer;
  };
  StoreHooks.Inform = [&](std::string_view m, bool red) {
    EXPECT_TRUE(red);
    shown.emplace_back(m);
  };
  struct Case {
    const char* what;
    bool modified;
    int answer;
    bool canWrite;
    bool result;
    bool modifiedAfter;
    bool written;
  } cases[] = {
      {"nothing unsaved", false, AnswerYes, true, true, false, false},
      {"yes", true, AnswerYes, true, true, false, true},
      {"yes, but the save fails", true, AnswerYes, false, false, true, false},
      {"no", true, AnswerNo, true, true, true, false},
      {"cancel", true, AnswerCancel, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Host("descript.ion"));
    if (!c.canWrite) Dir("descript.ion");  // a directory where the file should go
    Scan();
    SetDescription(*Entry("A.TXT"), "text");
    AppState.Modified = c.modified;
    asked = 0;
    shown.clear();
    answer = c.answer;
    EXPECT_EQ(AskToSave(ask), c.result);
    EXPECT_EQ(asked, c.modified ? 1 : 0);
    EXPECT_EQ(AppState.Modified, c.modifiedAfter);
    EXPECT_EQ(std::filesystem::is_regular_file(Host("descript.ion")), c.written);
    // What the save says of a directory in the file's place.
    EXPECT_EQ(shown, c.canWrite ? std::vector<std::string>{} : std::vector<std::string>{NotRegularText});
  }
}

}  // namespace
}  // namespace telvo
