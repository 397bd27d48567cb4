// The floor of TELVO's first frame as a program of its own, for term_bench to
// start in a pseudo-terminal as it starts TELVO: it lists the working
// directory as load_floor.h does, writes a frame of the given size (what
// TELVO's first frame takes, in 256 colours), and waits to be ended.
//
//   load_floor FRAME_BYTES
#include "load_floor.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const std::size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 3600;
  const long seen = telvo::bench::ListingFloor();
  // A frame of plain glyphs from the top left corner, row after row.
  std::string frame = "\x1b[H";
  frame.resize(bytes, static_cast<char>('A' + seen % 26));
  for (std::size_t done = 0; done < frame.size();) {
    ssize_t n = write(STDOUT_FILENO, frame.data() + done, frame.size() - done);
    if (n <= 0) return 1;
    done += static_cast<std::size_t>(n);
  }
  for (;;) pause();
}
