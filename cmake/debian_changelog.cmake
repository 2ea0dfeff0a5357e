# debian_changelog(<CHANGELOG.md> <output> <package> <maintainer>)
#
# Writes the releases of CHANGELOG.md in Debian's changelog format, newest first as there:
#
#   stockmarket (1.0.0) unstable; urgency=medium
#
#     * One entry a bullet, wrapped to fit 78 columns.
#
#    -- stockmarket developers <stockmarket@example.org>  Tue, 22 Dec 2026 00:00:00 +0000
#
# A release is a "## <version> (<yyyy-mm-dd>)" heading; one whose date is not a date, such as
# "(unreleased)", goes to the distribution UNRELEASED with the time of the build (or of
# SOURCE_DATE_EPOCH). Its "- " bullets, with their indented continuation lines, and its other
# paragraphs become the entries.

# Sets `out` to the date in the form of RFC 5322, at midnight UTC.
function(_debian_changelog_date year month day out)
  set(names_of_days Sat Sun Mon Tue Wed Thu Fri)
  set(names_of_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR m "${month}")
  math(EXPR d "${day}")
  math(EXPR y "${year}")
  set(zm ${m})
  set(zy ${y})
  if(zm LESS 3)  # Zeller's congruence counts January and February with the year before
    math(EXPR zm "${zm} + 12")
    math(EXPR zy "${zy} - 1")
  endif()
  math(EXPR weekday "(${d} + 13 * (${zm} + 1) / 5 + ${zy} % 100 + ${zy} % 100 / 4 + ${zy} / 400
                      + 5 * (${zy} / 100)) % 7")
  list(GET names_of_days ${weekday} weekday_name)
  math(EXPR month_index "${m} - 1")
  list(GET names_of_months ${month_index} month_name)
  if(d LESS 10)
    set(d "0${d}")
  endif()
  set(${out} "${weekday_name}, ${d} ${month_name} ${y} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Sets `first` to the part of the variable `_rest` before the first `separator`, and `_rest` to
# what follows it; the whole of `_rest` when it holds no separator. Text is cut by position, never
# made a list, so that ";" and "[" stay as they are.
macro(_debian_changelog_cut _rest separator first)
  string(FIND "${${_rest}}" "${separator}" _at)
  if(_at EQUAL -1)
    set(${first} "${${_rest}}")
    set(${_rest} "")
  else()
    string(SUBSTRING "${${_rest}}" 0 ${_at} ${first})
    math(EXPR _at "${_at} + 1")
    string(SUBSTRING "${${_rest}}" ${_at} -1 ${_rest})
  endif()
endmacro()

# Appends `entry` to the variable named `_var` as "  * ..." lines of at most 78 columns.
function(_debian_changelog_entry _var entry)
  string(REGEX REPLACE "[ \t]+" " " words "${entry}")
  string(STRIP "${words}" words)
  if(words STREQUAL "")
    return()
  endif()
  set(result "${${_var}}")
  set(line "  *")
  while(NOT words STREQUAL "")
    _debian_changelog_cut(words " " word)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 78 AND NOT line MATCHES "^ +\\*?$")
      string(APPEND result "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endwhile()
  set(${_var} "${result}${line}\n" PARENT_SCOPE)
endfunction()

function(debian_changelog markdown output package maintainer)
  file(READ "${markdown}" rest)
  string(REPLACE "\r" "" rest "${rest}")
  # A heading past the last line closes the last release like the others.
  string(APPEND rest "\n## end\n")
  set(text "")
  set(version "")
  set(entry "")
  while(NOT rest STREQUAL "")
    _debian_changelog_cut(rest "\n" line)
    if(line MATCHES "^## " OR line MATCHES "^- " OR line STREQUAL "")
      if(NOT version STREQUAL "")
        _debian_changelog_entry(text "${entry}")
      endif()
      set(entry "")
    endif()
    if(line MATCHES "^## ")
      if(NOT version STREQUAL "")
        string(APPEND text "\n -- ${maintainer}  ${date}\n\n")
      endif()
      set(version "")
      if(line MATCHES "^## ([0-9][^ ]*) \\((.*)\\)$")
        set(version "${CMAKE_MATCH_1}")
        set(when "${CMAKE_MATCH_2}")
        if(when MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
          _debian_changelog_date(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} date)
          set(distribution unstable)
        else()
          string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
          set(distribution UNRELEASED)
        endif()
        string(APPEND text "${package} (${version}) ${distribution}; urgency=medium\n\n")
      endif()
    elseif(line MATCHES "^- (.*)$")
      set(entry "${CMAKE_MATCH_1}")
    else()
      string(APPEND entry " ${line}")
    endif()
  endwhile()
  string(STRIP "${text}" text)
  file(WRITE "${output}" "${text}\n")
endfunction()
