# telvo [DIR]: run TELVO (in DIR when given, as if started there) and leave
# the shell in the directory it showed last (after Esc) or in the one it
# started in, DIR or the current one (after Alt+X). A program cannot change
# its shell's directory, so TELVO writes it to a file and this function goes
# there.
#
# Install: the Debian package and make install put it where fish looks for
# vendor functions; from a clone, copy it to ~/.config/fish/functions/.
function telvo --description 'TELVO, leaving the shell in the directory it showed last'
    set -l tmp /tmp
    set -q TMPDIR; and set tmp $TMPDIR
    set -l file (mktemp $tmp/telvo-cwd.XXXXXX); or return
    command telvo --cwd-file $file $argv
    set -l code $status
    set -l dir (cat $file 2>/dev/null | string collect)
    rm -f $file
    if test -n "$dir"; and test -d "$dir"; and test "$dir" != "$PWD"
        cd $dir
    end
    return $code
end
