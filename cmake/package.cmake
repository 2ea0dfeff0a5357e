# `make package`: a Debian package of what cmake/install.cmake installs, with /usr as its prefix.
# Building it needs dpkg-shlibdeps (dpkg-dev) and gzip, and a program with line editing.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "stockmarket developers <stockmarket@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stockmarket)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Dask driver is a Python module (Debian's policy asks for python3 beside it) that runs only
# where Dask is installed, which the program itself does without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-distributed)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look up the share trades of a stock exchange")
# One paragraph a block; CPack indents the lines and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
stockmarket loads every trade of every stock of a market from a folder of
plain-text files and answers, for one stock code and one date, the highest
share price and the start time of every trade made at it, the lowest price
likewise, or writes the whole day of that stock to a comma-separated price
change report.

It runs as a menu-driven dialogue on the terminal, or answers one-shot
queries given on the command line. A sample market comes with the
documentation.

Its answers about the whole market run on many machines through Dask
with the module stockmarket_dask (python3 -m stockmarket_dask), which
needs python3-distributed.]=])

# In the staging folder before it is packed: the refusal of a program without line editing, then
# Debian's layout of the documents.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_requirements.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
set(CPACK_STOCKMARKET_LINE_EDITING ${stockmarket_line_editing})
# The same refusal before anything is built, for `make package`.
if(stockmarket_line_editing STREQUAL "none")
  add_custom_target(package_prerequisites
    COMMAND ${CMAKE_COMMAND} -E echo
            "The package needs line editing: install libedit-dev, then package again."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
else()
  add_custom_target(package_prerequisites)
endif()
set(CPACK_STOCKMARKET_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_STOCKMARKET_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_STOCKMARKET_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_STOCKMARKET_STRIP ${CMAKE_STRIP})

# The program's relocations are resolved at start and then made read-only, as Debian builds its
# programs (lintian: hardening-no-bindnow).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_link_options(stockmarket PRIVATE -Wl,-z,relro -Wl,-z,now)
endif()

include(CPack)
