/*
 * Loops a write until the whole text is out, and folds a timespec into one millisecond count; the
 * two share no state.
 */
#include "screen/terminal/posix_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace telvo {

bool WriteAll(int fd, std::string_view data, int waitMs) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      int r = ::poll(&p, 1, waitMs);
      if (r == 0 || (r < 0 && errno != EINTR)) return false;
      continue;
    }
    if (n <= 0) return false;
    // A write may take only part, so the rest goes round again without repeating a byte.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

uint64_t MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace telvo
