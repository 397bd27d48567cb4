// The description store's questions and notices, shown in TELVO's message
// boxes, and the file panel following the store's reloads.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

// Connects the store's hooks to the boxes and the file panel below.
void InstallStoreMessages();

// The red Yes/No/Cancel box: 1 Yes, 2 No, 3 Cancel.
uint8_t AskInRedBox(std::string_view question);
// The OK box.
void TellInBox(std::string_view message, bool red);
// After a reload: the panel takes the new count, its cursor goes to item
// `current`, and the list is drawn again.
void ResetFilePanel(int count, int current);

}  // namespace telvo
