# Shared by the move roads: one hostcore run of the battle and the fighters'
# action changes read back from its trace.
#
# move_run(<name> <pad> <frames> [SEED n] [hostcore arguments...]): runs the
# battle (--seed n, 1 when not given; the pad script, --trace
# ${OUT}/<name>.jsonl, --records-out ${OUT}/<name>.json); fails unless the
# run is clean and the player's side wins by knockout with the result 0
# (won) written back. The console is left in `console`.
#
# move_changes(<trace> <slot> <out var>): the slot's action changes in
# order, each "from;to;health;heat" joined with "|" (a list of strings).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)

function(move_run name pad frames)
  road_require(${name} HOSTCORE DISC OUT)
  set(args ${ARGN})
  set(seed 1)
  if(ARGC GREATER 4 AND ARGV3 STREQUAL "SEED")
    set(seed ${ARGV4})
    list(REMOVE_AT args 0 1)
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames ${frames} --verbose --seed ${seed} --pad ${pad} ${args}
           --trace ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json)
  if(console MATCHES "err!!|error:")
    message(FATAL_ERROR "the ${name} run reported a fault:\n${console}")
  endif()
  if(NOT console MATCHES "battle: the player's side won by knockout")
    message(FATAL_ERROR "the ${name} fight was not won by a knockout:\n${console}")
  endif()
  file(READ ${OUT}/${name}.json records)
  string(JSON result GET "${records}" BattleSetup mode_word)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${name} run wrote back the result ${result}, not 0 (won)")
  endif()
  set(console "${console}" PARENT_SCOPE)
endfunction()

function(move_changes trace slot out_var)
  file(STRINGS ${trace} lines REGEX "\"op\":\"FighterAction::Change\",\"args\":\\[${slot},")
  set(changes)
  foreach(line ${lines})
    string(REGEX MATCH "\"args\":\\[${slot},(-?[0-9]+),(-?[0-9]+),([-0-9.e]+),([-0-9.e]+)\\]" m "${line}")
    list(APPEND changes "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}|${CMAKE_MATCH_4}")
  endforeach()
  set(${out_var} "${changes}" PARENT_SCOPE)
endfunction()

# move_find(<changes var> <to id> <index out var>): the index of the first
# change into <to id>, -1 without one.
function(move_find changes_var to out_var)
  set(at 0)
  foreach(c ${${changes_var}})
    string(REPLACE "|" ";" f "${c}")
    list(GET f 1 id)
    if(id EQUAL to)
      set(${out_var} ${at} PARENT_SCOPE)
      return()
    endif()
    math(EXPR at "${at} + 1")
  endforeach()
  set(${out_var} -1 PARENT_SCOPE)
endfunction()

# move_field(<changes var> <index> <field 0..3> <out var>)
function(move_field changes_var index field out_var)
  list(GET ${changes_var} ${index} c)
  string(REPLACE "|" ";" f "${c}")
  list(GET f ${field} v)
  set(${out_var} ${v} PARENT_SCOPE)
endfunction()

# move_frame_changes(<trace> <slot> <out var>): the slot's action changes in order,
# each "frame|from|to|health" (health truncated).
function(move_frame_changes trace slot out_var)
  file(STRINGS ${trace} lines REGEX "\"op\":\"FighterAction::Change\",\"args\":\\[${slot},")
  set(changes)
  foreach(line ${lines})
    string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"FighterAction::Change\",\"args\":\\[${slot},(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)"
           m "${line}")
    list(APPEND changes "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}|${CMAKE_MATCH_4}")
  endforeach()
  set(${out_var} "${changes}" PARENT_SCOPE)
endfunction()

# move_first(<changes var> <from> <to> <start index> <out var>): the index of
# the first change from <from> to <to> ("*" for any) at or after <start
# index>, -1 without one.
function(move_first changes_var from to start out_var)
  set(at 0)
  foreach(c ${${changes_var}})
    if(at GREATER_EQUAL start)
      string(REPLACE "|" ";" f "${c}")
      list(GET f 1 a)
      list(GET f 2 b)
      if((to STREQUAL "*" OR b EQUAL to) AND (from STREQUAL "*" OR a EQUAL from))
        set(${out_var} ${at} PARENT_SCOPE)
        return()
      endif()
    endif()
    math(EXPR at "${at} + 1")
  endforeach()
  set(${out_var} -1 PARENT_SCOPE)
endfunction()

# move_get(<changes var> <index> <out prefix>): <prefix>_frame, _from, _to, _health.
function(move_get changes_var index prefix)
  list(GET ${changes_var} ${index} c)
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 v0)
  list(GET f 1 v1)
  list(GET f 2 v2)
  list(GET f 3 v3)
  set(${prefix}_frame ${v0} PARENT_SCOPE)
  set(${prefix}_from ${v1} PARENT_SCOPE)
  set(${prefix}_to ${v2} PARENT_SCOPE)
  set(${prefix}_health ${v3} PARENT_SCOPE)
endfunction()

# move_knock_into_hit(<trace> <slot>): the knock-into hits on <slot>
# (FighterTargeting::Hit) in the caller's `hits`, the last one's damage and
# the health it leaves in `damage` and `left`; the slot's health before the
# first (its last action change before it) in `before`, and its first action
# change after it: the health in `after`, the action in `reaction`.
function(move_knock_into_hit trace slot)
  file(STRINGS ${trace} lines REGEX "\"op\":\"FighterTargeting::Hit\"|\"op\":\"FighterAction::Change\",\"args\":.${slot},")
  set(hits 0)
  set(before)
  set(after)
  set(reaction)
  foreach(line ${lines})
    string(JSON op GET "${line}" op)
    if(op STREQUAL "FighterTargeting::Hit")
      math(EXPR hits "${hits} + 1")
      string(JSON damage GET "${line}" args 2)
      string(JSON left GET "${line}" args 3)
    elseif(hits EQUAL 0)
      string(JSON before GET "${line}" args 3)
    elseif(NOT DEFINED reaction)
      string(JSON after GET "${line}" args 3)
      string(JSON reaction GET "${line}" args 2)
    endif()
  endforeach()
  foreach(v hits damage left before after reaction)
    set(${v} "${${v}}" PARENT_SCOPE)
  endforeach()
endfunction()
