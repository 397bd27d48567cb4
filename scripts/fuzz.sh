#!/usr/bin/env bash
# Builds the libFuzzer targets with clang outside the main CMake build and
# runs each for a short time (FUZZ_SECONDS, 25 by default). A crash stops the
# script with its reproducer left in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
seconds=${FUZZ_SECONDS:-25}
mkdir -p "$out/corpus/descript"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc)

clang++ "${flags[@]}" -o "$out/descript_reader_fuzz" \
  tests/store/fuzz/descript_reader_fuzz.cpp src/store/*.cpp src/screen/text/*.cpp src/errors/*.cpp
clang++ "${flags[@]}" -o "$out/key_decoder_fuzz" \
  tests/screen/terminal/key_decoder_fuzz.cpp src/screen/terminal/key_decoder.cpp src/screen/terminal/csi_tokenizer.cpp src/screen/text/cp437.cpp
mkdir -p "$out/corpus/keys"
printf '\e[A\e[1;5D\eOP\e[[A\e[7^\e[97;3u\e[27;5;9~\e[200~paste\e[201~\e[?1u\e[?62c\xc3\xa9' >"$out/corpus/keys/mixed"

# A few seeds in the shapes the reader meets: TELVO's own files, LF files,
# other programs' lines, 0xFF marks and an early end-of-file byte.
printf "; Created with Tinkerman's TELVO Version 3.1\r\nREADME.TXT \xffA description\r\n" >"$out/corpus/descript/telvo"
printf 'readme.txt  lf ended\n"long name.txt" quoted\nDUP.TXT one\nDUP.TXT two\n' >"$out/corpus/descript/linux"
printf 'A x\x04extra\r\n; comment\r\nB\r\n\x1aafter' >"$out/corpus/descript/other"

cd "$out"
./descript_reader_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus/descript 2>&1 | tail -n 12
./key_decoder_fuzz -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 corpus/keys 2>&1 | tail -n 12
