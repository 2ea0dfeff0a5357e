# What `cmake --install` puts under the prefix:
#   bin/stockmarket
#   share/man/man1/stockmarket.1
#   share/bash-completion/completions/stockmarket
#   share/doc/stockmarket/{README.md,CHANGELOG.md,copyright}
#   share/doc/stockmarket/examples/data/   the sample market, without reports left by sessions
#   lib/python3/dist-packages/stockmarket_dask/   the Dask driver, under /usr; under another
#     prefix lib/python3.X/dist-packages, where Debian's python3 3.X looks below /usr/local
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
              docs/performance.md docs/scaling.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/data DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN "price-change-*" EXCLUDE)

# The driver's folder depends on the prefix, which `cmake --install --prefix` and the package
# choose after configuring, so it is chosen when installing: /usr's Python modules are shared by
# every python3 (lib/python3), those of other prefixes by one version (Debian's site module).
# The version is that of Debian's python3 where there is one.
find_program(STOCKMARKET_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT STOCKMARKET_DEBIAN_PYTHON)
  find_package(Python3 COMPONENTS Interpreter)
  set(STOCKMARKET_DEBIAN_PYTHON ${Python3_EXECUTABLE})
endif()
execute_process(COMMAND ${STOCKMARKET_DEBIAN_PYTHON} -c
                        "import sys; print('%d.%d' % sys.version_info[:2])"
                OUTPUT_VARIABLE stockmarket_python_version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT stockmarket_python_version)
  set(stockmarket_python_version 3)
endif()
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(python_modules lib/python3/dist-packages)
  else()
    set(python_modules lib/python${stockmarket_python_version}/dist-packages)
  endif()
  file(INSTALL \"${PROJECT_SOURCE_DIR}/distributed/stockmarket_dask\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${python_modules}\"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       FILES_MATCHING PATTERN \"*.py\" PATTERN __pycache__ EXCLUDE)
")
