# What `make install` (cmake --install) puts where, by the GNU directory
# names: the program, its manual page, the shell functions that leave the
# shell where TELVO left off, the command-line completions, the README and
# the licence. Each shell looks for its files in a place of its own; fish
# also finds functions by itself, so its function goes where fish looks.
set(TELVO_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  CACHE STRING "Where bash-completion finds completions, under the prefix")
set(TELVO_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
  CACHE STRING "Where zsh finds completions, under the prefix (Debian: share/zsh/vendor-completions)")
set(TELVO_FISH_DIR ${CMAKE_INSTALL_DATADIR}/fish
  CACHE STRING "Where fish finds vendor functions and completions, under the prefix")

install(TARGETS telvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/telvo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES contrib/shell/telvo.bash contrib/shell/telvo.zsh DESTINATION ${TELVO_SHELL_DIR})
install(FILES contrib/shell/telvo.fish DESTINATION ${TELVO_FISH_DIR}/vendor_functions.d)
install(FILES contrib/completion/telvo.bash DESTINATION ${TELVO_BASH_COMPLETION_DIR} RENAME telvo)
install(FILES contrib/completion/_telvo DESTINATION ${TELVO_ZSH_COMPLETION_DIR})
install(FILES contrib/completion/telvo.fish DESTINATION ${TELVO_FISH_DIR}/vendor_completions.d)
install(FILES README.md LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
