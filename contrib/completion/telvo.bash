# bash completion for telvo: its options, a file after --cwd-file, a code
# page after --codepage, and a directory to start in.
_telvo() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  if [[ $prev == --cwd-file ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  if [[ $prev == --codepage ]]; then
    COMPREPLY=($(compgen -W '437 866' -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--cwd-file --codepage --help --version' -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"))
}
complete -F _telvo telvo
