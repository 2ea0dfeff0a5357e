# Run by CPack on the staged package (CPACK_PRE_BUILD_SCRIPTS), before anything is packed: a
# package is for people at a terminal, so it is never built from a program without line editing.
if(CPACK_STOCKMARKET_LINE_EDITING STREQUAL "none")
  message(FATAL_ERROR "The package needs line editing: install libedit-dev, then package again.")
endif()
