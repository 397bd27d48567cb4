# fish completion for telvo: its options, a file after --cwd-file, a code
# page after --codepage, a directory to start in or a command, and after a
# command its options and files (directories for list).
set -l commands get set list mv cp rm
set -l first "not __fish_seen_subcommand_from $commands"
complete -c telvo -n $first -f -a '(__fish_complete_directories)'
complete -c telvo -n $first -l cwd-file -r -F -d 'Write the directory TELVO leaves you in to this file'
complete -c telvo -n $first -l codepage -x -a '437 866' -d 'The code page of the screen and of 8-bit description files'
complete -c telvo -n $first -l dos-names -d 'Show DOS names and aliases, as DOS programs saw them'
complete -c telvo -n $first -s h -l help -d 'Show the usage and the options'
complete -c telvo -n $first -l version -d 'Show the version and the licence'
complete -c telvo -n $first -f -a get -d 'Print the descriptions of files'
complete -c telvo -n $first -f -a set -d 'Give a file its description, or each file of a list its own'
complete -c telvo -n $first -f -a list -d 'Print the described entries of a directory'
complete -c telvo -n $first -f -a mv -d 'Move or rename files with their descriptions'
complete -c telvo -n $first -f -a cp -d 'Copy files with their descriptions'
complete -c telvo -n $first -f -a rm -d 'Remove files and their descriptions'
complete -c telvo -n '__fish_seen_subcommand_from get set mv cp rm' -F
complete -c telvo -n '__fish_seen_subcommand_from list' -f -a '(__fish_complete_directories)'
complete -c telvo -n '__fish_seen_subcommand_from set' -l from -r -F -d 'Set each record FILE<TAB>TEXT of this file'
complete -c telvo -n '__fish_seen_subcommand_from mv cp rm' -s f -l force -d 'Replace (mv, cp) or remove (rm) what is otherwise refused'
complete -c telvo -n '__fish_seen_subcommand_from cp rm' -s r -l recursive -d 'Directories with everything in them'
