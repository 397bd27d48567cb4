#include "ui/dialogs/message_box.h"

#include <algorithm>

#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/unicode.h"
#include "ui/dialogs/button_bar.h"
#include "ui/dialogs/dialog_colors.h"

namespace telvo {

MessageBoxSettingsRecord MessageBoxSettings;

void InitMessageBoxSettings() { MessageBoxSettings = MessageBoxSettingsRecord{}; }

namespace {

constexpr const char* OkFace = "    ~O~K    ";
constexpr const char* CancelFace = "  ~C~ancel  ";
constexpr const char* YesFace = "    ~Y~es    ";
constexpr const char* NoFace = "    ~N~o    ";

// One open box: its window, its cursor and its buttons. The window is closed
// and the cursor popped when the box goes, also when a fault unwinds through
// it, so no box ever leaves its frame on the caller's screen.
class MessageBox {
 public:
  MessageBox(std::string_view text, bool red) {
    const MessageBoxSettingsRecord& s = MessageBoxSettings;
    PushCursor();
    SetCursorType(CursorHidden);
    left_ = s.CenterHorizontally ? static_cast<uint8_t>(ScreenColumns() / 2 - s.Width / 2) : s.Column;
    top_ = s.CenterVertically ? static_cast<uint8_t>(ScreenRows() / 2 - s.Height / 2) : s.Row;
    if (!s.KeepColors) SetDialogColors(red ? SchemeRed : SchemeMagenta);
    OpenTitledWindow(left_, top_, s.Width, s.Height, DialogColors.FrameAttr, DialogColors.TitleAttr,
                     s.FrameStyle, "Information");
    // The text's first line, and what follows a line break (the reason of
    // an error) on the line under it.
    const std::size_t lineBreak = text.find('\n');
    WriteLine(top_ + 3, text.substr(0, lineBreak));
    if (lineBreak != std::string_view::npos) WriteLine(top_ + 4, text.substr(lineBreak + 1));
  }
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;
  ~MessageBox() {
    CloseWindow();
    PopCursor();
  }

  // A button at offset dx from the box's middle column, on the button row.
  void Add(const char* face, KeyCode key, int dx, ButtonKind kind) {
    const int c = left_ + MessageBoxSettings.Width / 2;
    bar_.AddButton(face, key, static_cast<uint8_t>(c + dx), static_cast<uint8_t>(top_ + 6), kind);
  }

  uint8_t Run() {
    bar_.Run();
    return bar_.Selected;
  }

  // The widest line that keeps a blank inside each side of the frame.
  static int LineRoom() { return MessageBoxSettings.Width - 3; }

 private:
  // One line of UTF-8 centred in the box by its columns, the smaller half of
  // the spare room on the left; a longer one than the box holds is cut at a
  // whole character, with the mark of more text at its end, and never
  // reaches the frame.
  void WriteLine(int row, std::string_view line) {
    const std::string shown = CutWithMark(line, LineRoom());
    const int room = MessageBoxSettings.Width + 1;
    const int column = left_ + std::max(room - TextColumns(shown), 0) / 2;
    WriteText(static_cast<uint8_t>(column), static_cast<uint8_t>(row), DialogColors.TextAttr, shown);
  }

  uint8_t left_ = 0;
  uint8_t top_ = 0;
  ButtonBar bar_;
};

}  // namespace

int MessageLineRoom() { return MessageBox::LineRoom(); }

void InfoBox(std::string_view text, bool red) {
  MessageBox box(text, red);
  box.Add(OkFace, KeyAltO, -5, ButtonDefault);
  box.Run();
}

bool ConfirmBox(std::string_view text, bool red) {
  MessageBox box(text, red);
  box.Add(OkFace, KeyAltO, -14, ButtonDefault);
  box.Add(CancelFace, KeyAltC, 4, ButtonCancel);
  return box.Run() == 1;
}

uint8_t YesNoCancelBox(std::string_view text, bool red) {
  MessageBox box(text, red);
  box.Add(YesFace, KeyAltY, -20, ButtonDefault);
  box.Add(NoFace, KeyAltN, -4, ButtonNormal);
  box.Add(CancelFace, KeyAltC, 11, ButtonCancel);
  return box.Run();
}

}  // namespace telvo
