# What the mahjong table's roads share: the player's pad and the checks of a
# settled game's trace events.

# Every ten frames from frame 10 (frame = tens and units written side by
# side): CIRCLE, CIRCLE, CROSS, each released the next frame; up to frame
# 30,000, or to ten times the optional count of tens. With LATE <frames>, a
# slower player: each round of the three presses comes that many frames
# after the last, so every screen waits that long for an answer. Written by
# awk: a CMake loop over tens of thousands of lines takes a minute.
function(table_road_write_pad path)
  cmake_parse_arguments(P "" "LATE" "" ${ARGN})
  set(last 2999)
  if(P_UNPARSED_ARGUMENTS)
    list(GET P_UNPARSED_ARGUMENTS 0 last)
  endif()
  set(round 10)
  if(P_LATE)
    math(EXPR round "10 + ${P_LATE}")
    math(EXPR last "${last} * 10 / ${round}")
  endif()
  execute_process(
    COMMAND awk -v last=${last} -v round=${round} "BEGIN { print \"0 0\"; for (t = 1; t <= last; ++t) { f = t * round; printf \"%d 0x2000\\n%d 0\\n%d 0x2000\\n%d 0\\n%d 0x4000\\n%d 0\\n\", f, f + 1, f + 2, f + 3, f + 4, f + 5 } }"
    OUTPUT_FILE ${path} RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the table pad could not be written to ${path}")
  endif()
endfunction()

# The final scores (GameMain::GameEnd) sum to 0; the seats' points and the
# sticks left (GameMain::Points) make four times the starting points.
function(table_road_check_settlement name events)
  foreach(e ${events})
    if(e MATCHES "GameMain::GameEnd\",\"args\":\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]")
      math(EXPR sum "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} + ${CMAKE_MATCH_3} + ${CMAKE_MATCH_4}")
      if(NOT sum EQUAL 0)
        message(FATAL_ERROR "${name}: the final scores do not sum to 0: ${e}")
      endif()
    elseif(e MATCHES "GameMain::Points\",\"args\":\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+)\\]")
      math(EXPR total "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} + ${CMAKE_MATCH_3} + ${CMAKE_MATCH_4} + 1000 * ${CMAKE_MATCH_5}")
      math(EXPR want "4 * ${CMAKE_MATCH_6}")
      if(NOT total EQUAL want)
        message(FATAL_ERROR "${name}: points and sticks make ${total}, not ${want}: ${e}")
      endif()
    endif()
  endforeach()
endfunction()

# A word of the written-back mini-game records by byte offset (signed), or
# by its field name; 0 when the records leave it out.
function(table_road_word records key var)
  if(records MATCHES "\"${key}\": (-?[0-9]+)")
    set(v ${CMAKE_MATCH_1})
    if(v GREATER 2147483647)
      math(EXPR v "${v} - 4294967296")
    endif()
    set(${var} ${v} PARENT_SCOPE)
  else()
    set(${var} 0 PARENT_SCOPE)
  endif()
endfunction()

# The lines of a trace file that match an extended regular expression, as a
# list: grep reads a whole game's trace (hundreds of megabytes of sprites)
# in a fraction of the time file(STRINGS) takes.
function(table_road_events file regex var)
  execute_process(COMMAND grep -E "${regex}" ${file} OUTPUT_VARIABLE found RESULT_VARIABLE rc)
  if(rc GREATER 1)
    message(FATAL_ERROR "the trace ${file} could not be read")
  endif()
  string(REGEX REPLACE "\n$" "" found "${found}")
  string(REPLACE "\n" ";" found "${found}")
  set(${var} "${found}" PARENT_SCOPE)
endfunction()
