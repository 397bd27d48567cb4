// The one colour set all of TELVO's dialogs draw with. SetDialogColors fills
// it from a scheme whose background is magenta (0), red (1) or blue (2); the
// buttons keep their own light grey and bright white on every scheme.
#pragma once

#include <cstdint>

namespace telvo {

enum DialogScheme : uint8_t {
  SchemeMagenta = 0,
  SchemeRed = 1,
  SchemeBlue = 2,
};

struct DialogColorsRecord {
  uint8_t FrameAttr = 0;
  uint8_t TitleAttr = 0;
  uint8_t LabelAttr = 0;
  uint8_t TextAttr = 0;
  uint8_t FieldAttr = 0;
  uint8_t FieldEditAttr = 0;
  uint8_t ButtonAttr = 0;
  uint8_t ButtonHotAttr = 0;
  uint8_t SelectedAttr = 0;
  uint8_t SelectedHotAttr = 0;
  uint8_t DefaultAttr = 0;
  uint8_t DefaultHotAttr = 0;
  uint8_t DisabledAttr = 0;
  uint8_t ShadowAttr = 0;
};

extern DialogColorsRecord DialogColors;

// Start-up step of the toolkit: the magenta scheme.
void InitDialogToolkit();
// A scheme above 2 gets the blue background of scheme 2.
void SetDialogColors(uint8_t scheme);

}  // namespace telvo
