#include "ui/dialogs/dialog_colors.h"

#include "screen/video.h"

namespace telvo {

DialogColorsRecord DialogColors;

void InitDialogToolkit() { SetDialogColors(SchemeMagenta); }

void SetDialogColors(uint8_t scheme) {
  const uint8_t bg = scheme == SchemeMagenta ? 5 : scheme == SchemeRed ? 4 : 1;
  DialogColors.FrameAttr = MakeAttr(static_cast<uint8_t>(bg + 8), bg);
  DialogColors.TitleAttr = MakeAttr(15, bg);
  DialogColors.LabelAttr = MakeAttr(7, bg);
  DialogColors.TextAttr = MakeAttr(14, bg);
  DialogColors.FieldAttr = 0x07;
  DialogColors.FieldEditAttr = 0x0F;
  DialogColors.ButtonAttr = 0x70;
  DialogColors.ButtonHotAttr = 0x74;
  DialogColors.SelectedAttr = 0xF0;
  DialogColors.SelectedHotAttr = 0xF4;
  DialogColors.DefaultAttr = 0x71;
  DialogColors.DefaultHotAttr = 0x74;
  DialogColors.DisabledAttr = 0x78;
  DialogColors.ShadowAttr = MakeAttr(0, bg);
}

}  // namespace telvo
