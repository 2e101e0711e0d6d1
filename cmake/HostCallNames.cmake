# Writes the names of the substitute host's counted functions, as its sources name them in
# HostCall(SUITE, "...") and HostRelease(SUITE, "..."), into an include file: one quoted name and
# a comma a line, sorted. Run as a script: cmake -DOUTPUT=FILE -DSOURCES="A;B" -P HostCallNames.cmake
set(names "")
foreach(source IN LISTS SOURCES)
  file(READ "${source}" text)
  # The suite comes first: a name or a braced pair, never a quoted text.
  string(REGEX MATCHALL "Host(Call|Release)\\([^\"]*\"[A-Za-z0-9_]+\"" calls "${text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE ".*\"([A-Za-z0-9_]+)\"" "\\1" name "${call}")
    list(APPEND names "${name}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(lines "// Generated from the substitute host's sources by cmake/HostCallNames.cmake.\n")
foreach(name IN LISTS names)
  string(APPEND lines "\"${name}\",\n")
endforeach()
# Rewritten only when the list changes, so that an edit elsewhere in a suite rebuilds nothing more.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL lines)
  file(WRITE "${OUTPUT}" "${lines}")
endif()
