# Writes OUT: the names of every scene event the sources under ROOTS (a
# ;-separated list of folders) record with HostTrace::Event or EventInfo, as
# C string literals, one a line, sorted. The runner refuses a pad cue that
# waits for any other event (it would wait for ever). OUT is rewritten only
# when the names change, so a scene edit rebuilds nothing else.
set(names)
foreach(root IN LISTS ROOTS)
  file(GLOB_RECURSE sources ${root}/*.cpp ${root}/*.h)
  foreach(source IN LISTS sources)
    file(READ ${source} text)
    string(REGEX MATCHALL "HostTrace::Event(Info)?\\([ \t\r\n]*\"[^\"]+\"" calls "${text}")
    foreach(call IN LISTS calls)
      string(REGEX REPLACE ".*\"([^\"]+)\"$" "\\1" name "${call}")
      list(APPEND names "${name}")
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(content "")
foreach(name IN LISTS names)
  string(APPEND content "\"${name}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${OUT} CONTENT "${content}" @ONLY)
