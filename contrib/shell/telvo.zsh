# telvo [DIR]: run TELVO (in DIR when given, as if started there) and leave
# the shell in the directory it showed last (after Esc) or in the one it
# started in, DIR or the current one (after Alt+X). A program cannot change
# its shell's directory, so TELVO writes it to a file and this function goes
# there. The commands (telvo get, set, list, mv, cp, rm) change no
# directory: they go to the program as they are.
#
# A TELVO that is stopped (kill -TSTP) gives the prompt back, and zsh ends
# the function in a subshell after fg, whose cd the shell would never see: a
# prompt hook goes to the directory and removes the file then.
#
# Install: add to ~/.zshrc the line that reads this file where it is:
#     source /usr/share/telvo/telvo.zsh          (the Debian package)
#     source /usr/local/share/telvo/telvo.zsh    (make install)
#     source /path/to/telvo/contrib/shell/telvo.zsh (a clone)
typeset -ga _telvo_files

telvo() {
  local file exit_code level=$ZSH_SUBSHELL
  # A command (telvo get, set, list, mv, cp, rm) leaves no directory to go to.
  if _telvo_command "$@"; then
    command telvo "$@"
    return
  fi
  file=$(mktemp "${TMPDIR:-/tmp}/telvo-cwd.XXXXXX") || return
  _telvo_files+=("$file")
  command telvo --cwd-file "$file" "$@"
  exit_code=$?
  if (( ZSH_SUBSHELL > level )); then
    # Resumed after a stop: an empty file has nothing for the hook.
    [[ -s $file ]] || rm -f -- "$file"
    return $exit_code
  fi
  _telvo_go "$file"
  return $exit_code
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
  _telvo_files=("${(@)_telvo_files:#$1}")
  # The x keeps the name's last newlines, which $(...) would strip.
  dir=$(cat -- "$1" 2>/dev/null; print -rn x)
  dir=${dir%x}
  rm -f -- "$1"
  if [[ -n $dir && -d $dir && $dir != $PWD ]]; then
    cd -- "$dir" || return
  fi
}

# The prompt hook: hands over for each stopped TELVO that has ended since.
_telvo_handover() {
  local file
  for file in "${_telvo_files[@]}"; do
    if [[ -s $file ]] || (( ! ${#jobstates} )); then
      # Written, or nothing is left that could write it (TELVO was killed).
      _telvo_go "$file"
    elif [[ ! -e $file ]]; then
      _telvo_files=("${(@)_telvo_files:#$file}")
    fi
  done
}
zmodload zsh/parameter  # jobstates
autoload -Uz add-zsh-hook
add-zsh-hook precmd _telvo_handover
