#include "ui/dialogs/button_bar.h"

#include <array>
#include <memory>

#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/text_helpers.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"

namespace telvo {
namespace {

constexpr char MarkLeft = 0x10;                        // ►
constexpr char MarkRight = 0x11;                       // ◄
constexpr char ShadowRight = static_cast<char>(0xDC);  // ▄
constexpr char ShadowBelow = static_cast<char>(0xDF);  // ▀

std::string MarkedFace(std::string face) {
  if (!face.empty()) {
    face.front() = MarkLeft;
    face.back() = MarkRight;
  }
  return face;
}

// Cells a face takes on screen: its length without the two tildes.
int FaceWidth(const std::string& label) { return static_cast<int>(label.size()) - 2; }

void DrawShadow(const Button& b) {
  const int w = FaceWidth(b.Label);
  if (w <= 0) return;
  const uint8_t attr = DialogColors.ShadowAttr;
  WriteStr(static_cast<uint8_t>(b.Column + w), b.Row, attr, std::string(1, ShadowRight));
  WriteStr(static_cast<uint8_t>(b.Column + 1), static_cast<uint8_t>(b.Row + 1), attr,
           RepeatChar(static_cast<uint8_t>(w), ShadowBelow));
}

bool IsEnter(KeyCode k) { return k == KeyEnter; }
bool IsTabKey(KeyCode k) { return k == KeyTab || k == KeyShiftTab; }

// The bars that exist, for the clicks that an input field of a form reads.
std::vector<const ButtonBar*> liveBars;

}  // namespace

Button::Button(std::string_view label, KeyCode key, uint8_t column, uint8_t row, ButtonKind kind)
    : Label(label), Key(key), Column(column), Row(row), Kind(kind) {
  RegisterHotkey(key);
}

ButtonBar::ButtonBar(bool inForm) : ObjectList<Button>(1, 1) {
  if (inForm) {
    InForm = true;
    Selected = 1;
  }
  liveBars.push_back(this);
}

ButtonBar::~ButtonBar() { std::erase(liveBars, this); }

KeyCode ClickedButtonKey() {
  for (const ButtonBar* bar : liveBars)
    if (int i = bar->ClickedButton()) return bar->ButtonAt(i).Key;
  return 0;
}

void ButtonBar::AddButton(std::string_view label, KeyCode key, uint8_t column, uint8_t row, ButtonKind kind) {
  Insert(std::make_unique<Button>(label, key, column, row, kind));
  if (kind == ButtonDefault) Selected = static_cast<uint8_t>(Count());
  DefaultIndex = Selected;
}

void ButtonBar::DrawButton(int i) {
  const Button& b = ButtonAt(i);
  if (b.Label.empty()) return;
  std::string face = b.Label;
  uint8_t attr = DialogColors.ButtonAttr;
  uint8_t hot = DialogColors.ButtonHotAttr;
  if (i == Selected) {
    face = MarkedFace(face);
    attr = DialogColors.SelectedAttr;
    hot = DialogColors.SelectedHotAttr;
  }
  if (b.Kind == ButtonDefault && Selected == Count() + 1) {
    face = MarkedFace(face);
    attr = DialogColors.DefaultAttr;
    hot = DialogColors.DefaultHotAttr;
  }
  if (!b.Enabled) attr = hot = DialogColors.DisabledAttr;
  WriteHotkey(b.Column, b.Row, attr, hot, face);
  DrawShadow(b);
}

void ButtonBar::DrawButtons(bool showSelection) {
  const uint8_t kept = Selected;
  if (!showSelection) Selected = static_cast<uint8_t>(Count() + 1);
  for (int i = 1; i <= Count(); ++i) DrawButton(i);
  if (!showSelection) Selected = kept;
}

int ButtonBar::EscapeIndex() const {
  for (int i = 1; i <= Count(); ++i)
    if (ButtonAt(i).Kind == ButtonCancel) return i;
  return Count();
}

int ButtonBar::FindButtonByKey(KeyCode key) const {
  if (key == 0) return 0;
  for (int i = 1; i <= Count(); ++i) {
    const Button& b = ButtonAt(i);
    bool match = key == b.Key;
    if (!match && key < 0xFF) {
      uint8_t c = static_cast<uint8_t>(key & 0xFF);
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
      match = c == static_cast<uint8_t>(AltLetter(b.Key));
    }
    if (match) return b.Enabled ? i : 0;
  }
  return 0;
}

void ButtonBar::AnimatePress() {
  const Button& b = ButtonAt(Selected);
  const int w = FaceWidth(b.Label);
  if (w <= 0) return;
  const std::string face = MarkedFace(b.Label);
  const uint8_t shadow = DialogColors.ShadowAttr;
  WriteStr(b.Column, b.Row, shadow, " ");
  WriteHotkey(static_cast<uint8_t>(b.Column + 1), b.Row, DialogColors.SelectedAttr,
              DialogColors.SelectedHotAttr, face);
  WriteStr(static_cast<uint8_t>(b.Column + 1), static_cast<uint8_t>(b.Row + 1), shadow,
           RepeatChar(static_cast<uint8_t>(w), ' '));
  DelayMs(100);
  WriteHotkey(b.Column, b.Row, DialogColors.SelectedAttr, DialogColors.SelectedHotAttr, face);
  DrawShadow(b);
  DelayMs(100);
}

// Steps the selection by one button, round the ends, past disabled buttons.
// It gives up after one round, so a bar whose buttons are all disabled
// cannot trap the loop.
void ButtonBar::StepSelection(int step) {
  const int n = Count();
  if (n == 0) return;
  int s = Selected;
  for (int tries = 0; tries < n; ++tries) {
    s += step;
    if (s < 1) s = n;
    if (s > n) s = 1;
    if (ButtonAt(s).Enabled) break;
  }
  Selected = static_cast<uint8_t>(s);
}

void ButtonBar::SelectPrevious() { StepSelection(-1); }
void ButtonBar::SelectNext() { StepSelection(+1); }
void ButtonBar::SelectFirst() { Selected = 1; }
void ButtonBar::SelectLast() { Selected = static_cast<uint8_t>(Count()); }

// The bar's own keys, as its help names them.
const std::array<KeyBinding<void (ButtonBar::*)()>, 8> ButtonBar::Bindings{{
    {KeyUp, &ButtonBar::SelectPrevious},
    {KeyLeft, &ButtonBar::SelectPrevious},
    {KeyDown, &ButtonBar::SelectNext},
    {KeyRight, &ButtonBar::SelectNext},
    {KeyHome, &ButtonBar::SelectFirst},
    {KeyPgUp, &ButtonBar::SelectFirst},
    {KeyEnd, &ButtonBar::SelectLast},
    {KeyPgDn, &ButtonBar::SelectLast},
}};

void ButtonBar::Run() {
  SetCursorType(CursorHidden);
  DrawButtons(true);
  // PressAtOnce stands for the first key only: were the selected button
  // disabled, a second pass reads the keyboard instead of looping.
  bool pressNow = PressAtOnce;
  bool done = false;
  while (!done) {
    done = HandleKey(pressNow ? KeyEnter : NextKey());
    pressNow = false;
  }
  PressAtOnce = false;
}

// A click on an enabled button selects it and is Enter, which presses it;
// one outside the window is Esc.
int ButtonBar::ClickedButton() const {
  for (int i = 1; i <= Count(); ++i) {
    const Button& b = ButtonAt(i);
    if (b.Enabled && !b.Label.empty() && ClickedIn(b.Column, b.Row, b.Column + FaceWidth(b.Label) - 1, b.Row))
      return i;
  }
  return 0;
}

KeyCode ButtonBar::NextKey() {
  const KeyCode key = ReadKey();
  if (key != KeyMouse) return key;
  if (int i = ClickedButton()) {
    Selected = static_cast<uint8_t>(i);
    return KeyEnter;
  }
  return ClickedOutsideWindow() ? KeyEsc : 0;
}

// What a key means to the bar before its bindings: Tab is nothing unless it
// leaves the bar, another control's hot key in a form is Enter (the form
// takes it), and Tab and Shift+Tab inside a form's row move as the arrows do.
KeyCode ButtonBar::Translate(KeyCode k) {
  if (IsTabKey(k) && !TabLeaves) k = 0;
  HotMatch = static_cast<uint8_t>(FindButtonByKey(k));
  HotkeyRegistry.ForeignHotkey = InForm && HotMatch == 0 && IsRegisteredHotkey(k);
  if (HotkeyRegistry.ForeignHotkey) return KeyEnter;
  if (InForm && k == KeyTab && Selected != Count()) return KeyDown;
  if (InForm && k == KeyShiftTab && Selected != 1) return KeyUp;
  return k;
}

// One key: its binding, a hot key's button, the press, and the choice the
// key leaves. Returns true when the key ends the loop.
bool ButtonBar::HandleKey(KeyCode key) {
  KeyCode k = Translate(key);
  const bool foreign = HotkeyRegistry.ForeignHotkey;
  if (auto command = BoundCommand(Bindings, k)) (this->*command)();
  if (HotMatch != 0) {
    Selected = HotMatch;
    k = KeyEnter;
  }
  DrawButtons(true);
  if (IsEnter(k) && !foreign) k = PressSelected();
  DrawButtons(true);
  if (IsTabKey(k) || foreign) Selected = static_cast<uint8_t>(DefaultIndex);
  if (k == KeyEsc) Selected = static_cast<uint8_t>(EscapeIndex());
  LastKey = k;
  if (!IsEnter(k) && k != KeyEsc && !IsTabKey(k)) return false;
  DrawButtons(false);
  return true;
}

// Enter on the selected button: pressed if it is enabled, else nothing.
KeyCode ButtonBar::PressSelected() {
  if (!ButtonAt(Selected).Enabled) return 0;
  AnimatePress();
  return KeyEnter;
}

}  // namespace telvo
