// TELVO's colours by role: every kind of cell the program draws, named once
// with its attribute byte (background in the high nibble, foreground in the
// low one). Windows ask for a role, never for a number, so a colour is
// changed here and nowhere else, and a display that cannot show colour can
// give each role a form of its own from a table keyed the same way.
//
// Bright backgrounds are on while TELVO runs (attribute bit 7 does not blink),
// and the palette registers are TELVO's own, so a colour's name here is what
// the user sees with that palette loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace telvo {

enum ColourRole : uint8_t {
  // The screen outside any window.
  RolePlain,         // the blank screen before and after TELVO
  RoleWindowShadow,  // the shadow under every window

  // The main screen.
  RoleTitleLine,        // the program's name on row 1
  RoleScreenFrame,      // the double frame, its dividing lines and the path line
  RoleScreenHeader,     // the column headers and "Full Description"
  RoleInfoLabel,        // the information panel's labels
  RoleInfoValue,        // its values and the attribute flags that are set
  RoleInfoFlagOff,      // the attribute flags that are clear
  RoleFullDescription,  // the description of the entry under the cursor
  RoleModifiedMark,     // the mark of unsaved changes on the bottom frame line
  RolePanelScroll,      // the file panel's scroll indicator

  // The list control in its blue set (the file panel).
  RoleListWindow,
  RoleListItem,
  RoleListTagged,
  RoleListCurrent,
  RoleListCurrentTagged,
  RoleListScroll,
  RoleListSearch,

  // The list control in its magenta set.
  RolePopupListWindow,
  RolePopupListItem,
  RolePopupListTagged,
  RolePopupListCurrent,
  RolePopupListCurrentTagged,
  RolePopupListScroll,
  RolePopupListSearch,

  // The description editor in the full-description area.
  RoleEditorLine,       // the six lines being edited
  RoleEditorStatus,     // column, row, character code and insert mode
  RoleEditorFrameMark,  // the frame line's own characters inside the status

  // The pop-up windows: help, the ASCII tables, the about box, the clipboard
  // and the drive prompt.
  RolePopupFrame,
  RolePopupTitle,  // the title's letters set in the frame
  RolePopupText,
  RoleHelpPageTitle,
  RoleHelpHotKey,  // a key named on a help line
  RoleHelpTabHotKey,
  RoleHelpActiveTab,
  RoleHelpActiveTabHotKey,
  RoleAsciiChar,       // a character of the table
  RoleAsciiHighlight,  // the character under the cursor
  RoleAsciiReadout,    // the chosen character, its decimal and hex codes
  RoleAboutLogo,
  RoleAboutVersion,
  RoleAboutContact,
  RoleClipboardTitle,
  RoleClipboardText,
  RolePromptText,
  RolePromptLetter,  // the drive letter typed

  // Dialogs and message boxes, one set per background scheme: magenta for
  // questions and forms, red for the error box, blue for a blue form.
  RoleDialogFrame,
  RoleDialogTitle,
  RoleDialogLabel,
  RoleDialogText,
  RoleDialogShadow,
  RoleErrorFrame,
  RoleErrorTitle,
  RoleErrorLabel,
  RoleErrorText,
  RoleErrorShadow,
  RoleBlueDialogFrame,
  RoleBlueDialogTitle,
  RoleBlueDialogLabel,
  RoleBlueDialogText,
  RoleBlueDialogShadow,

  // A dialog's input fields and buttons, the same on every scheme.
  RoleField,
  RoleFieldEdit,  // the field being edited
  RoleButton,
  RoleButtonHotKey,
  RoleButtonSelected,
  RoleButtonSelectedHotKey,
  RoleButtonDefault,
  RoleButtonDefaultHotKey,
  RoleButtonDisabled,

  ColourRoleCount
};

struct RoleColour {
  ColourRole Role;
  uint8_t Attr;
};

// One row per role, in the order of ColourRole.
inline constexpr std::array<RoleColour, ColourRoleCount> ColourRoles{{
    {RolePlain, 0x07},         // light grey on black
    {RoleWindowShadow, 0x08},  // dark grey on black

    {RoleTitleLine, 0x0A},  // light green on black
    {RoleScreenFrame, 0x19},
    {RoleScreenHeader, 0x1B},
    {RoleInfoLabel, 0x17},
    {RoleInfoValue, 0x1E},
    {RoleInfoFlagOff, 0x18},
    {RoleFullDescription, 0x17},
    {RoleModifiedMark, 0x1B},
    {RolePanelScroll, 0x17},

    {RoleListWindow, 0x17},
    {RoleListItem, 0x17},
    {RoleListTagged, 0x1F},
    {RoleListCurrent, 0x30},
    {RoleListCurrentTagged, 0x2F},
    {RoleListScroll, 0x19},
    {RoleListSearch, 0x19},

    {RolePopupListWindow, 0x57},
    {RolePopupListItem, 0x57},
    {RolePopupListTagged, 0x5F},
    {RolePopupListCurrent, 0x20},
    {RolePopupListCurrentTagged, 0x2F},
    {RolePopupListScroll, 0x5D},
    {RolePopupListSearch, 0x5D},

    {RoleEditorLine, 0x57},
    {RoleEditorStatus, 0x13},
    {RoleEditorFrameMark, 0x19},

    {RolePopupFrame, 0x5D},
    {RolePopupTitle, 0x5E},
    {RolePopupText, 0x57},
    {RoleHelpPageTitle, 0x5B},
    {RoleHelpHotKey, 0x5A},
    {RoleHelpTabHotKey, 0x5F},
    {RoleHelpActiveTab, 0x47},
    {RoleHelpActiveTabHotKey, 0x4F},
    {RoleAsciiChar, 0x5A},
    {RoleAsciiHighlight, 0x9B},  // light cyan on light blue
    {RoleAsciiReadout, 0x5E},
    {RoleAboutLogo, 0x5A},
    {RoleAboutVersion, 0x5E},
    {RoleAboutContact, 0x5B},
    {RoleClipboardTitle, 0x5F},
    {RoleClipboardText, 0x17},
    {RolePromptText, 0x5E},
    {RolePromptLetter, 0x5F},

    {RoleDialogFrame, 0x5D},
    {RoleDialogTitle, 0x5F},
    {RoleDialogLabel, 0x57},
    {RoleDialogText, 0x5E},
    {RoleDialogShadow, 0x50},
    {RoleErrorFrame, 0x4C},
    {RoleErrorTitle, 0x4F},
    {RoleErrorLabel, 0x47},
    {RoleErrorText, 0x4E},
    {RoleErrorShadow, 0x40},
    {RoleBlueDialogFrame, 0x19},
    {RoleBlueDialogTitle, 0x1F},
    {RoleBlueDialogLabel, 0x17},
    {RoleBlueDialogText, 0x1E},
    {RoleBlueDialogShadow, 0x10},

    {RoleField, 0x07},
    {RoleFieldEdit, 0x0F},
    {RoleButton, 0x70},
    {RoleButtonHotKey, 0x74},
    {RoleButtonSelected, 0xF0},
    {RoleButtonSelectedHotKey, 0xF4},
    {RoleButtonDefault, 0x71},
    {RoleButtonDefaultHotKey, 0x74},
    {RoleButtonDisabled, 0x78},
}};

constexpr bool ColourRolesInOrder() {
  for (std::size_t i = 0; i < ColourRoles.size(); ++i) {
    if (ColourRoles[i].Role != i) return false;
  }
  return true;
}
static_assert(ColourRolesInOrder(), "ColourRoles lists every role once, in the order of ColourRole");

constexpr uint8_t RoleAttr(ColourRole role) { return ColourRoles[role].Attr; }

}  // namespace telvo
