#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake's TELVO_FUZZ option, with clang) and
# runs each for a short time (FUZZ_SECONDS, 25 by default). A crash stops the
# script with its reproducer left in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh fuzz
out=build-fuzz
seconds=${FUZZ_SECONDS:-25}

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTELVO_FUZZ=ON >/dev/null
cmake --build "$out" --target descript_reader_fuzz key_decoder_fuzz

mkdir -p "$out/corpus/descript"
mkdir -p "$out/corpus/keys"
printf '\e[A\e[1;5D\eOP\e[[A\e[7^\e[97;3u\e[27;5;9~\e[200~paste\e[201~\e[?1u\e[?62c\e[<0;3;4M\e[<65;1;1M\e[<32;9;9m\xc3\xa9' >"$out/corpus/keys/mixed"

# A few seeds in the shapes the reader meets: TELVO's own files, LF files,
# other programs' lines, 0xFF marks and an early end-of-file byte.
printf "; Created with Tinkerman's TELVO Version 3.1\r\nREADME.TXT \xffA description\r\n" >"$out/corpus/descript/telvo"
printf 'readme.txt  lf ended\n"long name.txt" quoted\nDUP.TXT one\nDUP.TXT two\n' >"$out/corpus/descript/linux"
printf 'A x\x04extra\r\n; comment\r\nB\r\n\x1aafter' >"$out/corpus/descript/other"
printf '\xef\xbb\xbfREADME.TXT Caf\xc3\xa9 \xe2\x80\x94\n"a long name.txt" \xc2\xa0x\n' >"$out/corpus/descript/utf8"

cd "$out"
./descript_reader_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus/descript 2>&1 | tail -n 12
./key_decoder_fuzz -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 corpus/keys 2>&1 | tail -n 12
