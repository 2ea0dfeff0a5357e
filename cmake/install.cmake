# What `cmake --install` puts under the prefix:
#   bin/stockmarket
#   share/man/man1/stockmarket.1
#   share/bash-completion/completions/stockmarket
#   share/doc/stockmarket/{README.md,CHANGELOG.md,copyright}
#   share/doc/stockmarket/examples/data/   the sample market, without reports left by sessions
include(GNUInstallDirs)

# Directories are created world-readable whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS stockmarket RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/stockmarket.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/stockmarket.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME stockmarket)
install(FILES README.md CHANGELOG.md docs/copyright docs/file_formats.md docs/command_line.md
              docs/performance.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/data DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN "price-change-*" EXCLUDE)
