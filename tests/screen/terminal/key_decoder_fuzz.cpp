// Feeds arbitrary bytes, cut into reads at arbitrary times, to the key
// decoder: it must never crash, hang or keep bytes forever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "screen/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  telvo::KeyDecoder::Options options;
  options.Erase = data[0] & 1 ? 0x08 : 0x7F;
  telvo::KeyDecoder decoder(options);
  uint64_t now = 0;
  size_t i = 1;
  while (i < size) {
    size_t chunk = 1 + data[i] % 16;  // the first byte of each read gives its length and delay
    now += data[i] % 40;
    if (data[i] & 0x80) decoder.Resume(now += 100);  // and whether TELVO was busy before it
    ++i;
    size_t n = chunk < size - i ? chunk : size - i;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), n), now);
    i += n;
    while (decoder.NextEvent()) {
    }
  }
  decoder.Advance(now + 1000);
  while (decoder.NextEvent()) {
  }
  if (decoder.Deadline()) std::abort();  // everything must be placed once time has passed
  return 0;
}
