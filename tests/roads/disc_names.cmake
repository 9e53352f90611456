# Every text and resource name the overlays' code asks for is on the sample
# disc (cmake -P, -DSOURCE=<source root> "-DOVERLAYS=<scene/ directory>...").
#
# Texts: each message label an overlay's sources name ("GZ7_0002",
# "MR10_42210") must have a line in a message source (data/*/messages/*.txt,
# the menus' own data/*/pack/messages.txt); a family of rows counted from 1
# ("GZ0_11%02d") must hold its first row. Resources: each layout, pack or
# data file named (".cse", ".pack", ".bin") and each archive entry ("DATA_*",
# "CD_*") must stand in a pack manifest or be a file of data/ (also behind a
# district prefix: "vesmor_citizen_area.bin"). Comments are skipped. The
# script fails listing, overlay by overlay, every name the disc lacks.
cmake_policy(SET CMP0057 NEW)
foreach(v SOURCE OVERLAYS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "disc_names.cmake: -D${v}= is required")
  endif()
endforeach()

# "\n<label> " for each line of the message sources, in one text.
set(messages "\n")
file(GLOB message_sources ${SOURCE}/data/*/messages/*.txt ${SOURCE}/data/*/pack/messages.txt)
foreach(f ${message_sources})
  file(READ ${f} text)
  string(REPLACE "\t" " " text "${text}")
  string(APPEND messages "${text}\n")
endforeach()

# The manifests' lines and the names of data/'s files, in one text.
set(resources "")
file(GLOB_RECURSE data_files ${SOURCE}/data/*)
foreach(f ${data_files})
  get_filename_component(base ${f} NAME)
  string(APPEND resources " ${base}\n")
  if(f MATCHES "\\.manifest$")
    file(READ ${f} text)
    string(APPEND resources "${text}\n")
  endif()
endforeach()

set(report "")
foreach(overlay ${OVERLAYS})
  set(missing "")
  file(GLOB_RECURSE sources ${SOURCE}/scene/${overlay}/*.cpp ${SOURCE}/scene/${overlay}/*.h)
  foreach(f ${sources})
    file(STRINGS ${f} lines REGEX "\"")
    foreach(line ${lines})
      string(REGEX REPLACE "//.*$" "" code "${line}")
      string(REGEX MATCHALL "\"[A-Z][A-Z][A-Z]?[A-Z]?[0-9]?[0-9]?_[0-9][0-9][0-9][0-9][0-9]?\"" labels "${code}")
      string(REGEX MATCHALL "\"[A-Z][A-Z][A-Z]?[0-9]_[0-9][0-9]%02d\"" families "${code}")
      foreach(family ${families})
        string(REPLACE "%02d" "01" first "${family}")
        list(APPEND labels "${first}")
      endforeach()
      foreach(q ${labels})
        string(REPLACE "\"" "" label "${q}")
        string(FIND "${messages}" "\n${label} " at)
        if(at EQUAL -1)
          string(APPEND missing "\n    text ${label} (${f})")
        endif()
      endforeach()
      string(REGEX MATCHALL "\"[A-Za-z0-9_./-]+\\.(cse|pack|bin)\"|\"(DATA|CD)_[A-Z0-9_]+\"" names "${code}")
      foreach(q ${names})
        string(REPLACE "\"" "" name "${q}")
        get_filename_component(base "${name}" NAME)
        string(REGEX MATCH "[ /_\n]${base}[ \n]" found "${resources}")
        if(NOT found)
          string(APPEND missing "\n    resource ${name} (${f})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(missing)
    string(APPEND report "\n  ${overlay}:${missing}")
  endif()
endforeach()
if(report)
  message(FATAL_ERROR "the sample disc lacks names the overlays ask for:${report}")
endif()
