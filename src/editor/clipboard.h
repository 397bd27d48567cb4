// The one-entry clipboard (AppState.Clipboard): whole descriptions, never a
// part of one, moved between entries from the file panel and from the editor.
// It starts empty, is never saved, and survives directory and drive changes.
#pragma once

#include <string_view>

namespace telvo {

class FileEntry;

// In the editor: on the text being edited (the six DescriptionLines). The
// entry and AppState.Modified change only when the editor closes.
void CutDescription();
void CopyDescription();
void PasteDescription();  // the whole text becomes the clipboard's
void ClearDescription();

// In the file panel: on an entry's stored description, marking the directory
// modified as each command does (Cut and Paste always, Clear only when there
// was a description, Copy never).
void CutDescription(FileEntry& entry);
void CopyDescription(const FileEntry& entry);
void PasteDescription(FileEntry& entry);
void ClearDescription(FileEntry& entry);

// Shows the clipboard in a window until a key is pressed. The window borrows
// DescriptionLines and leaves `text` (what fits in six lines) in them before
// it waits. The cursor is not touched.
void ShowClipboard(std::string_view text);

}  // namespace telvo
