// TELVO's entry point.
#include <cstdio>

int main() {
  std::puts("TELVO Version 3.1 by The Tinkerman: the file panel is not built yet.");
  return 0;
}
