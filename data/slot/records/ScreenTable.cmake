# Writes the record applications' screen movies from a screen table and
# compiles each pack with sswtool into <dir>/utl/<pack>.upc; the movies'
# sources go to <work> (<dir>/src when not given).
#
# The table: one line a screen, in pack order, "PACK SCREEN KEY=ACTION...".
# Keys: up down left right circle cross triangle square r l start select,
# "continue" (the key of request 4) and "next" (request 5). A key may carry
# several actions joined by ","; an action is "COMMAND:ARGUMENT" (sent to
# the program), "inc:VAR"/"dec:VAR" (steps the movie's variable),
# "add:VAR=OTHER" (adds the variable OTHER to it) or "set:VAR=N".
# "open=..." lists the commands sent each time the screen
# starts (a "set:VAR=N" there gives the variable its first value); "@name=x,y" places an empty clip of that name (a layout point the
# program reads); "PACK +N" pads the pack with keyless screens to N entries.
#
#   cmake -DSSWTOOL=<exe> -DTABLE=<screens.txt> -DOUT=<dir> [-DWORK=<work>] -P ScreenTable.cmake
#
# Every screen is a panel and one clip whose key handler turns the table's
# keys into commands; "@name=x,y" places an empty clip of that name (a layout
# point the program reads).
cmake_policy(SET CMP0057 NEW)
foreach(v SSWTOOL TABLE OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "ScreenTable.cmake: -D${v}= is required")
  endif()
endforeach()
set(codes up 38 down 40 left 37 right 39 circle 13 cross 8 continue 48 triangle 49 square 50 r 51 l 52 start 53 select 54 next 57)
if(NOT DEFINED WORK)
  set(WORK ${OUT}/src)
endif()
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${TABLE} table)
# "PACK +N" fills the pack with keyless screens up to N entries, so that the
# faces' movies after it stand at their entry numbers.
set(lines)
foreach(line IN LISTS table)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^([a-z]+) [+]([0-9]+)$")
    set(pack ${CMAKE_MATCH_1})
    list(LENGTH ${pack}_count have)
    math(EXPR last "${CMAKE_MATCH_2} - 1")
    # A pack already that long gets nothing (RANGE would count down).
    if(have LESS_EQUAL last)
      foreach(i RANGE ${have} ${last})
        list(APPEND lines "${pack} ${pack}_${i}")
        list(APPEND ${pack}_count ${i})
      endforeach()
    endif()
  else()
    list(APPEND lines "${line}")
    string(REGEX MATCH "^[a-z]+" pack "${line}")
    list(APPEND ${pack}_count x)
  endif()
endforeach()
set(packs)
set(movies)
foreach(line IN LISTS lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words pack screen)
  set(tests "")
  set(blocks "")
  set(points "")
  set(depth 3)
  set(n 0)
  foreach(binding IN LISTS words)
    if(binding MATCHES "^@([A-Za-z0-9_]+)=(-?[0-9]+),(-?[0-9]+)$")
      string(APPEND points "place ${depth} 3 name ${CMAKE_MATCH_1} at ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}\n")
      math(EXPR depth "${depth} + 1")
      continue()
    endif()
    string(REGEX MATCH "^([a-z]+)=(.*)$" _ "${binding}")
    set(key ${CMAKE_MATCH_1})
    set(actions ${CMAKE_MATCH_2})
    # "open": commands of the first frame, sent each time the screen starts.
    if(key STREQUAL "open")
      string(REPLACE "," ";" actions "${actions}")
      string(APPEND points "actions\n")
      foreach(a IN LISTS actions)
        # "set:NAME=N" as on a key: read first (the first use takes the
        # program's value), then set.
        if(a MATCHES "^set:([A-Za-z0-9]+)=(-?[0-9]+)$")
          string(APPEND points "  push \"_global\"\n  getvariable\n  push \"${CMAKE_MATCH_1}\" \"_global\"\n  getvariable\n  push \"${CMAKE_MATCH_1}\"\n  getmember\n  pop\n  push ${CMAKE_MATCH_2}\n  setmember\n")
          continue()
        endif()
        string(REGEX MATCH "^([a-z-]+):(.*)$" _ "${a}")
        string(APPEND points "  fscommand \"${CMAKE_MATCH_1}\" \"${CMAKE_MATCH_2}\"\n")
      endforeach()
      string(APPEND points "end\n")
      continue()
    endif()
    list(FIND codes ${key} at)
    if(at LESS 0)
      message(FATAL_ERROR "${screen}: unknown key ${key}")
    endif()
    math(EXPR at "${at} + 1")
    list(GET codes ${at} code)
    string(APPEND tests "    push ${code} 1 \"isDown\"\n    callfunction\n    if k${n}\n")
    string(APPEND blocks "  k${n}:\n")
    string(REPLACE "," ";" actions "${actions}")
    foreach(a IN LISTS actions)
      if(a MATCHES "^(inc|dec):([A-Za-z0-9]+)$")
        set(op increment)
        if(CMAKE_MATCH_1 STREQUAL "dec")
          set(op decrement)
        endif()
        set(var ${CMAKE_MATCH_2})
        string(APPEND blocks "    push \"_global\"\n    getvariable\n    push \"${var}\" \"_global\"\n    getvariable\n    push \"${var}\"\n    getmember\n    ${op}\n    setmember\n")
        continue()
      endif()
      # "add:NAME=OTHER": NAME += OTHER, both as the program last put them.
      if(a MATCHES "^add:([A-Za-z0-9]+)=([A-Za-z0-9]+)$")
        set(var ${CMAKE_MATCH_1})
        string(APPEND blocks "    push \"_global\"\n    getvariable\n    push \"${var}\" \"_global\"\n    getvariable\n    push \"${var}\"\n    getmember\n    push \"_global\"\n    getvariable\n    push \"${CMAKE_MATCH_2}\"\n    getmember\n    add2\n    setmember\n")
        continue()
      endif()
      # "set:NAME=N": a value the program reads when the screen stops. Read
      # first: the variable's first use takes the program's value.
      if(a MATCHES "^set:([A-Za-z0-9]+)=(-?[0-9]+)$")
        set(var ${CMAKE_MATCH_1})
        string(APPEND blocks "    push \"_global\"\n    getvariable\n    push \"${var}\" \"_global\"\n    getvariable\n    push \"${var}\"\n    getmember\n    pop\n    push ${CMAKE_MATCH_2}\n    setmember\n")
        continue()
      endif()
      string(REGEX MATCH "^([a-z-]+):(.*)$" _ "${a}")
      string(APPEND blocks "    fscommand \"${CMAKE_MATCH_1}\" \"${CMAKE_MATCH_2}\"\n")
    endforeach()
    string(APPEND blocks "    jump out\n")
    math(EXPR n "${n} + 1")
  endforeach()
  set(src "movie version 6 width 480 height 272 rate 30
shape 1
  prim 0x50 colour 60 60 140 255
    vertex 0 0
    vertex 120 0
    vertex 120 20
    vertex 0 20
end
sprite 2
  frame
end
sprite 3
  frame
end
place 1 1 name panel at 20 20
place 2 2 name ctl
  on keydown
${tests}    jump out
${blocks}  out:
  end
${points}frame
")
  # Named by pack as well: two packs may hold screens of one name.
  file(WRITE ${WORK}/${pack}.${screen}.src "${src}")
  list(APPEND movies ${WORK}/${pack}.${screen}.src ${WORK}/${pack}.${screen}.ssw)
  list(APPEND ${pack}_entries ${screen}.ssw=${WORK}/${pack}.${screen}.ssw)
  if(NOT pack IN_LIST packs)
    list(APPEND packs ${pack})
  endif()
endforeach()
# One run compiles every screen: a tool start costs more than a screen's
# compile in the sanitized build.
execute_process(COMMAND ${SSWTOOL} movie ${movies} RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "sswtool refused a screen of ${TABLE}")
endif()
file(MAKE_DIRECTORY ${OUT}/utl)
foreach(pack IN LISTS packs)
  execute_process(COMMAND ${SSWTOOL} pack ${OUT}/utl/${pack}.upc ${${pack}_entries} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "sswtool could not pack ${pack}")
  endif()
endforeach()
