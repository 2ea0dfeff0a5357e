# Run by CPack on the staged package (CPACK_PRE_BUILD_SCRIPTS), to give it Debian's layout:
# - the manual page compressed, and README.md, which is larger than the 4 kB from which Debian
#   compresses a document;
# - usr/share/doc/stockmarket/changelog.gz, CHANGELOG.md in Debian's changelog format;
# - the program without the .comment and .note sections that CPACK_STRIP_FILES leaves.
# `gzip -9n` puts neither a file name nor a time in the gzip header.
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)

find_program(STOCKMARKET_GZIP gzip)
if(NOT STOCKMARKET_GZIP)
  message(FATAL_ERROR "gzip is needed to build the package")
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(man1 "${root}/${CPACK_STOCKMARKET_MANDIR}/man1")
set(doc "${root}/${CPACK_STOCKMARKET_DOCDIR}")

# Compresses `from` into `to`, world-readable whatever the umask.
function(compress from to)
  execute_process(COMMAND ${STOCKMARKET_GZIP} -9n -c INPUT_FILE "${from}" OUTPUT_FILE "${to}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${from}: ${status}")
  endif()
  file(CHMOD "${to}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

compress("${man1}/stockmarket.1" "${man1}/stockmarket.1.gz")
file(REMOVE "${man1}/stockmarket.1")
compress("${doc}/README.md" "${doc}/README.md.gz")
file(REMOVE "${doc}/README.md")

debian_changelog("${doc}/CHANGELOG.md" "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
                 "${CPACK_PACKAGE_NAME}" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
compress("${CPACK_TOPLEVEL_DIRECTORY}/changelog" "${doc}/changelog.gz")

if(CPACK_STOCKMARKET_STRIP)
  execute_process(COMMAND ${CPACK_STOCKMARKET_STRIP} --remove-section=.comment
                          --remove-section=.note "${root}/${CPACK_STOCKMARKET_BINDIR}/stockmarket"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip stockmarket: ${status}")
  endif()
endif()
