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
# Install: the Debian package and make install put it where fish looks for
# vendor functions; from a clone, copy it to ~/.config/fish/functions/.
function telvo --description 'TELVO, leaving the shell in the directory it showed last'
    # A command (telvo get, set, list, mv, cp, rm) leaves no directory to go to.
    if _telvo_command $argv
        command telvo $argv
        return
    end
    set -l tmp /tmp
    set -q TMPDIR; and set tmp $TMPDIR
    set -l file (mktemp $tmp/telvo-cwd.XXXXXX); or return
    command telvo --cwd-file $file $argv
    set -l code $status
    # Stopped: TELVO is the last job, and it has not written the file.
    if not test -s $file; and test (jobs --last --command) = telvo
        set -g _telvo_stopped_pids $_telvo_stopped_pids (jobs --last --pid)
        set -g _telvo_stopped_files $_telvo_stopped_files $file
        return $code
    end
    _telvo_go $file
    return $code
end

# Whether the arguments name a command: the first that is no option (nor
# the value of one) is a command's word.
function _telvo_command
    set -l value 0
    for a in $argv
        if test $value = 1
            set value 0
            continue
        end
        switch $a
            case --codepage --cwd-file
                set value 1
            case --
                return 1
            case '-*'
            case get set list mv cp rm
                return 0
            case '*'
                return 1
        end
    end
    return 1
end

# Goes to the directory TELVO wrote to the file, if any, and removes the file.
function _telvo_go
    # Whole, with the name's last newlines, which (...) would strip.
    set -l dir (cat $argv[1] 2>/dev/null | string collect --no-trim-newlines)
    rm -f $argv[1]
    if test -n "$dir"; and test -d "$dir"; and test "$dir" != "$PWD"
        cd $dir
    end
end

# The prompt hook: hands over for each stopped TELVO that has ended since.
function _telvo_handover --on-event fish_prompt
    for i in (seq (count $_telvo_stopped_pids) -1 1)
        if not jobs -q $_telvo_stopped_pids[$i]
            _telvo_go $_telvo_stopped_files[$i]
            set -e _telvo_stopped_pids[$i]
            set -e _telvo_stopped_files[$i]
        end
    end
end
