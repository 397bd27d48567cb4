# bash completion for telvo: its options, a file after --cwd-file, a code
# page after --codepage, a directory to start in or a command, and after a
# command its options and files (directories for list). It needs bash alone,
# not the bash-completion package; each name is one whole entry of COMPREPLY,
# which readline shows quoted (holiday\ photos\ 2024), as cd completes.

# The word being completed as the shell will read it: a leading quote and
# backslash escapes taken off, so that compgen sees the name itself.
_telvo_dequote() {
  local word=$1 out= c i
  case $word in
    \'*) printf '%s' "${word#\'}"; return ;;
    \"*) word=${word#\"} ;;
  esac
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ $c == \\ ]] && ((i + 1 < ${#word})); then
      ((i++))
      c=${word:i:1}
    fi
    out+=$c
  done
  printf '%s' "$out"
}

# COMPREPLY from compgen's lines, one entry a line, blanks kept.
_telvo_reply() {
  local line
  COMPREPLY=()
  while IFS= read -r line; do
    COMPREPLY+=("$line")
  done < <(compgen "$@")
}

# The command word that stands before the word completed, if any.
_telvo_command_word() {
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --codepage | --cwd-file) ((i++)) ;;
      --) return ;;
      -*) ;;
      get | set | list | mv | cp | rm)
        printf '%s' "${COMP_WORDS[i]}"
        return
        ;;
      *) return ;;
    esac
  done
}

# After a command's word: its options, then files (directories for list).
_telvo_after() {
  local options=--help
  case $1 in
    set) options+=' --from' ;;
    mv) options+=' -f --force' ;;
    cp | rm) options+=' -f --force -r --recursive' ;;
  esac
  if [[ $cur == -* ]]; then
    _telvo_reply -W "$options" -- "$cur"
    return
  fi
  compopt -o filenames 2>/dev/null
  if [[ $1 == list ]]; then
    _telvo_reply -d -- "$cur"
  else
    _telvo_reply -f -- "$cur"
  fi
}

_telvo() {
  local cur prev command
  cur=$(_telvo_dequote "${COMP_WORDS[COMP_CWORD]}")
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=$(_telvo_command_word)
  if [[ -n $command ]]; then
    _telvo_after "$command"
    return
  fi
  if [[ $prev == --cwd-file ]]; then
    compopt -o filenames 2>/dev/null
    _telvo_reply -f -- "$cur"
    return
  fi
  if [[ $prev == --codepage ]]; then
    _telvo_reply -W '437 866' -- "$cur"
    return
  fi
  if [[ $cur == -* ]]; then
    _telvo_reply -W '--cwd-file --codepage --dos-names --help --version' -- "$cur"
    return
  fi
  compopt -o filenames 2>/dev/null
  _telvo_reply -d -- "$cur"
  local words
  words=$(compgen -W 'get set list mv cp rm' -- "$cur")
  [[ -n $words ]] && COMPREPLY+=($words)
}
complete -F _telvo telvo
