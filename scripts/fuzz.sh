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

# A few seeds in the shapes the reader meets: TELVO's own files, LF files,
# other programs' lines, 0xFF marks and an early end-of-file byte.
printf "; Created with Tinkerman's TELVO Version 3.1\r\nREADME.TXT \xffA description\r\n" >"$out/corpus/descript/telvo"
printf 'readme.txt  lf ended\n"long name.txt" quoted\nDUP.TXT one\nDUP.TXT two\n' >"$out/corpus/descript/linux"
printf 'A x\x04extra\r\n; comment\r\nB\r\n\x1aafter' >"$out/corpus/descript/other"

cd "$out"
./descript_reader_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus/descript 2>&1 | tail -n 12
