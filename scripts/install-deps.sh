#!/usr/bin/env bash
# Installs from Debian's packages what a part of TELVO's work needs:
#
#   install-deps.sh run     building and running TELVO (make run)
#   install-deps.sh test    that, the tests (make test), and the tools that
#                           only some tests use
#   install-deps.sh bench   that of run and the benchmark library (make bench),
#                           and the peers it measures beside TELVO
#   install-deps.sh fuzz    that of run and clang's libFuzzer (scripts/fuzz.sh)
#   install-deps.sh check   that of run, the formatter, clang-tidy and pmccabe
#                           (CI's checks of the code, scripts/check_shape.py)
#   install-deps.sh all     all of these
#
# As root it installs what is missing with apt-get. Otherwise it prints the
# one line to run and stops when something needed is missing; a missing tool
# that only some tests use is only named, and those tests skip by name.
set -euo pipefail

run=(cmake ninja-build g++ make python3 pkg-config libutf8proc-dev)
tests=(googletest libgtest-dev libgmock-dev libvterm-dev util-linux)
bench=(libbenchmark-dev)
# The bench's peers: without them their figures are skipped.
bench_tools=(nnn mc)
fuzz=(clang libclang-rt-14-dev)
check=(clang-format clang-tidy pmccabe)
# The tools that only some tests use, each with what does not run without it.
declare -A tools=(
  [tmux]="TmuxEndToEnd.*"
  [screen]="GnuScreenEndToEnd.*"
  [zsh]="ShellFunctions.Zsh"
  [fish]="ShellFunctions.Fish"
  [fiu-utils]="SaveFaults.FailingSystemCalls"
  [strace]="DescriptFile.AFifoOrDeviceIsNeverOpened"
  [clang]="the fuzz run (scripts/fuzz.sh)"
  [libclang-rt-14-dev]="the fuzz run (scripts/fuzz.sh)"
  [mandoc]="packaging.man_page"
  [git]="BuildRules.TheCommitHookRefusesALongSubject"
)

needed=("${run[@]}")
optional=()
case "${1:-run}" in
  run) ;;
  test) needed+=("${tests[@]}"); optional=("${!tools[@]}") ;;
  bench) needed+=("${bench[@]}"); optional=("${bench_tools[@]}") ;;
  fuzz) needed+=("${fuzz[@]}") ;;
  check) needed+=("${check[@]}") ;;
  all) needed+=("${tests[@]}" "${bench[@]}" "${fuzz[@]}" "${check[@]}" "${!tools[@]}" "${bench_tools[@]}") ;;
  *) echo "usage: $0 run|test|bench|fuzz|check|all" >&2; exit 2 ;;
esac

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}
mapfile -t lacking < <(missing "${needed[@]}")
mapfile -t lacking_tools < <(missing "${optional[@]}")
[ ${#lacking[@]} -eq 0 ] && [ ${#lacking_tools[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${lacking[@]}" "${lacking_tools[@]}"
  exit 0
fi
if [ ${#lacking[@]} -gt 0 ]; then
  echo "TELVO needs these packages. Run:" >&2
  echo "  sudo apt-get install ${lacking[*]}" >&2
  exit 1
fi
echo "Note: these are not installed, so what uses them does not run:" >&2
for p in "${lacking_tools[@]}"; do echo "  $p: ${tools[$p]:-the bench figures of $p}" >&2; done
echo "To run them too: sudo apt-get install ${lacking_tools[*]}" >&2
