# telvo [DIR]: run TELVO (in DIR when given, as if started there) and leave
# the shell in the directory it showed last (after Esc) or in the one it
# started in, DIR or the current one (after Alt+X). A program cannot change
# its shell's directory, so TELVO writes it to a file and this function goes
# there. The commands (telvo get, set, list, mv, cp, rm) change no
# directory: they go to the program as they are.
#
# A TELVO that is stopped (kill -TSTP) gives the prompt back while it has
# not ended: the function leaves it to a prompt hook, which goes to the
# directory and removes the file at the first prompt after TELVO has ended
# (after fg).
#
# Install: add to ~/.bashrc the line that reads this file where it is:
#     . /usr/share/telvo/telvo.bash          (the Debian package)
#     . /usr/local/share/telvo/telvo.bash    (make install)
#     . /path/to/telvo/contrib/shell/telvo.bash (a clone)
telvo() {
  local file status pid
  # A command (telvo get, set, list, mv, cp, rm) leaves no directory to go to.
  if _telvo_command "$@"; then
    command telvo "$@"
    return
  fi
  file=$(mktemp "${TMPDIR:-/tmp}/telvo-cwd.XXXXXX") || return
  command telvo --cwd-file "$file" "$@"
  status=$?
  # 128 + SIGSTOP, SIGTSTP, SIGTTIN or SIGTTOU: stopped, the last job.
  if [ "$status" -ge 147 ] && [ "$status" -le 150 ] && pid=$(jobs -p %+ 2>/dev/null) && [ -n "$pid" ]; then
    _telvo_stopped+=("$pid:$file")
    case ";${PROMPT_COMMAND-};" in
      *";_telvo_handover;"*) ;;
      *) PROMPT_COMMAND="_telvo_handover${PROMPT_COMMAND:+;$PROMPT_COMMAND}" ;;
    esac
    return "$status"
  fi
  _telvo_go "$file"
  return "$status"
}

# Whether the arguments name a command: the first that is no option (nor
# the value of one) is a command's word.
_telvo_command() {
  while [ $# -gt 0 ]; do
    case $1 in
      --codepage | --cwd-file) [ $# -gt 1 ] && shift ;;
      --) return 1 ;;
      -*) ;;
      get | set | list | mv | cp | rm) return 0 ;;
      *) return 1 ;;
    esac
    shift
  done
  return 1
}

# Goes to the directory TELVO wrote to the file, if any, and removes the file.
_telvo_go() {
  local dir
  # The x keeps the name's last newlines, which $(...) would strip.
  dir=$(cat -- "$1" 2>/dev/null; printf x)
  dir=${dir%x}
  rm -f -- "$1"
  if [ -n "$dir" ] && [ -d "$dir" ] && [ "$dir" != "$PWD" ]; then
    cd -- "$dir" || return
  fi
}

# The prompt hook: hands over for each stopped TELVO that has ended since.
_telvo_handover() {
  local status=$? entry keep=()
  for entry in "${_telvo_stopped[@]}"; do
    if kill -0 "${entry%%:*}" 2>/dev/null; then
      keep+=("$entry")
    else
      _telvo_go "${entry#*:}"
    fi
  done
  _telvo_stopped=("${keep[@]}")
  return "$status"
}
