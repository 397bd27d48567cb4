// The two system services every part of the terminal layer shares: writing
// all of a text to a descriptor, and the monotonic clock its waits are
// measured by. Both are async-signal-safe, so the signal handlers' restore
// uses them as the normal paths do.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

// Writes all of data to fd through EINTR. On a non-blocking descriptor that is
// full it waits for room, at most waitMs at a time (for ever when negative).
// False when the descriptor is gone, or stayed full for waitMs.
bool WriteAll(int fd, std::string_view data, int waitMs = -1);

// Milliseconds of CLOCK_MONOTONIC.
uint64_t MonotonicMs();

}  // namespace telvo
