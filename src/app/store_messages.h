// The description store's questions and notices, shown in TELVO's message
// boxes, and the file panel following the store's reloads.
#pragma once

namespace telvo {

// Connects the store's hooks to the message boxes and the file panel.
void InstallStoreMessages();

// After the directory was read again: the panel takes the new count, its cursor goes to item
// `current`, and the list is drawn again.
void ResetFilePanel(int count, int current);

}  // namespace telvo
