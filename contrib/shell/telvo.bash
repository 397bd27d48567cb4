# telvo [DIR]: run TELVO (in DIR when given, as if started there) and leave
# the shell in the directory it showed last (after Esc) or in the one it
# started in, DIR or the current one (after Alt+X). A program cannot change
# its shell's directory, so TELVO writes it to a file and this function goes
# there.
#
# Install: add to ~/.bashrc the line that reads this file where it is:
#     . /usr/share/telvo/telvo.bash          (the Debian package)
#     . /usr/local/share/telvo/telvo.bash    (make install)
#     . /path/to/telvo/contrib/shell/telvo.bash (a clone)
telvo() {
  local file dir status
  file=$(mktemp "${TMPDIR:-/tmp}/telvo-cwd.XXXXXX") || return
  command telvo --cwd-file "$file" "$@"
  status=$?
  dir=$(cat -- "$file" 2>/dev/null)
  rm -f -- "$file"
  if [ -n "$dir" ] && [ -d "$dir" ] && [ "$dir" != "$PWD" ]; then
    cd -- "$dir" || return
  fi
  return "$status"
}
