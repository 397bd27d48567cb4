/*
 * Turns a scheme number into the attributes that dialogs draw with: the number picks a row of
 * roles, and the attribute of each role is copied into one shared record, which keeps it until the
 * next call.
 */
#include "ui/dialogs/dialog_colors.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "screen/colour_roles.h"

namespace telvo {
namespace {

// The roles that change with the scheme's background.
struct SchemeRoles {
  ColourRole Frame, Title, Label, Text, Shadow;
};
// Indexed by the DialogScheme value, so the rows must stay in the order magenta, red, blue.
constexpr std::array<SchemeRoles, 3> Schemes{{
    {RoleDialogFrame, RoleDialogTitle, RoleDialogLabel, RoleDialogText, RoleDialogShadow},
    {RoleErrorFrame, RoleErrorTitle, RoleErrorLabel, RoleErrorText, RoleErrorShadow},
    {RoleBlueDialogFrame, RoleBlueDialogTitle, RoleBlueDialogLabel, RoleBlueDialogText, RoleBlueDialogShadow},
}};

}  // namespace

DialogColorsRecord DialogColors;

void InitDialogToolkit() { SetDialogColors(SchemeMagenta); }

void SetDialogColors(uint8_t scheme) {
  // The table is indexed without a bounds check, hence the clamp: 7 becomes 2, the last row.
  const SchemeRoles& s = Schemes[std::min<std::size_t>(scheme, SchemeBlue)];
  DialogColors.FrameAttr = RoleAttr(s.Frame);
  DialogColors.TitleAttr = RoleAttr(s.Title);
  DialogColors.LabelAttr = RoleAttr(s.Label);
  DialogColors.TextAttr = RoleAttr(s.Text);
  // From here to DisabledAttr the roles are fixed, the same for every scheme.
  DialogColors.FieldAttr = RoleAttr(RoleField);
  DialogColors.FieldEditAttr = RoleAttr(RoleFieldEdit);
  DialogColors.ButtonAttr = RoleAttr(RoleButton);
  DialogColors.ButtonHotAttr = RoleAttr(RoleButtonHotKey);
  DialogColors.SelectedAttr = RoleAttr(RoleButtonSelected);
  DialogColors.SelectedHotAttr = RoleAttr(RoleButtonSelectedHotKey);
  DialogColors.DefaultAttr = RoleAttr(RoleButtonDefault);
  DialogColors.DefaultHotAttr = RoleAttr(RoleButtonDefaultHotKey);
  DialogColors.DisabledAttr = RoleAttr(RoleButtonDisabled);
  DialogColors.ShadowAttr = RoleAttr(s.Shadow);
}

}  // namespace telvo
