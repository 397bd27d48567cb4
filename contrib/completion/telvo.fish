# fish completion for telvo: its options, a file after --cwd-file, a code
# page after --codepage, and a directory to start in.
complete -c telvo -f -a '(__fish_complete_directories)'
complete -c telvo -l cwd-file -r -F -d 'Write the directory TELVO leaves you in to this file'
complete -c telvo -l codepage -x -a '437 866' -d 'The code page of the screen and of 8-bit description files'
complete -c telvo -l dos-names -d 'Show DOS names and aliases, as DOS programs saw them'
complete -c telvo -s h -l help -d 'Show the usage and the options'
complete -c telvo -l version -d 'Show the version and the licence'
