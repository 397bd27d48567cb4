# telvo [DIR]: run TELVO (in DIR when given, as if started there) and leave
# the shell in the directory it showed last (after Esc) or in the one it
# started in, DIR or the current one (after Alt+X). A program cannot change
# its shell's directory, so TELVO writes it to a file and this function goes
# there.
#
# Install: add to ~/.zshrc the line that reads this file where it is:
#     source /usr/share/telvo/telvo.zsh          (the Debian package)
#     source /usr/local/share/telvo/telvo.zsh    (make install)
#     source /path/to/telvo/contrib/shell/telvo.zsh (a clone)
telvo() {
  local file dir exit_code
  file=$(mktemp "${TMPDIR:-/tmp}/telvo-cwd.XXXXXX") || return
  command telvo --cwd-file "$file" "$@"
  exit_code=$?
  dir=$(<"$file") 2>/dev/null
  rm -f -- "$file"
  if [[ -n $dir && -d $dir && $dir != $PWD ]]; then
    cd -- "$dir" || return
  fi
  return $exit_code
}
