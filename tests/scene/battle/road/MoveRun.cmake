# Shared by the move roads: one hostcore run of the battle and the fighters'
# action changes read back from its trace.
#
# move_run(<name> <pad> <frames> [SEED n] [CALLS name[,name...]] [hostcore
# arguments...]): runs the battle (--seed n, 1 when not given; the pad
# script, --trace-events ${OUT}/<name>.jsonl keeping the lines of the host
# calls CALLS names (--trace-calls), --records-out ${OUT}/<name>.json);
# fails unless the run is clean, every fighter's motion is found
# (road_expect_motions_found) and the player's side wins by knockout with
# the result 0 (won) written back. The console is left in `console`.
#
# move_op_lines(<trace> <op> <out var>): the trace's lines of <op>, read once
# per trace and op (a road asks for the same lines slot by slot, check by
# check).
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
  set(calls)
  list(LENGTH args n)
  if(n GREATER 1)
    list(GET args 0 word)
    if(word STREQUAL "CALLS")
      list(GET args 1 kept)
      set(calls --trace-calls ${kept})
      list(REMOVE_AT args 0 1)
    endif()
  endif()
  set(trace ${OUT}/${name}.jsonl)
  move_forget(${trace})
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames ${frames} --verbose --seed ${seed} --pad ${pad} ${args}
           --trace-events ${trace} ${calls} --records-out ${OUT}/${name}.json)
  if(console MATCHES "err!!|error:")
    message(FATAL_ERROR "the ${name} run reported a fault:\n${console}")
  endif()
  road_expect_motions_found(${trace})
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

function(move_op_lines trace op out_var)
  set(key "move_lines:${trace}:${op}")
  get_property(have GLOBAL PROPERTY "${key}" SET)
  if(NOT have)
    file(STRINGS ${trace} lines REGEX "\"op\":\"${op}\"")
    set_property(GLOBAL PROPERTY "${key}" "${lines}")
    set_property(GLOBAL APPEND PROPERTY "move_ops:${trace}" "${op}")
  endif()
  get_property(lines GLOBAL PROPERTY "${key}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# move_forget(<trace>): the trace is about to be written again (no value
# unsets a property).
function(move_forget trace)
  get_property(ops GLOBAL PROPERTY "move_ops:${trace}")
  foreach(op ${ops})
    set_property(GLOBAL PROPERTY "move_lines:${trace}:${op}")
  endforeach()
  set_property(GLOBAL PROPERTY "move_ops:${trace}")
endfunction()

function(move_changes trace slot out_var)
  move_op_lines(${trace} "FighterAction::Change" lines)
  list(FILTER lines INCLUDE REGEX "\"args\":\\[${slot},")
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

# move_health_lost(<changes var> <to id> <out var>): the whole health the
# slot loses from its first change into <to id> to the change after it (a
# blow's damage: the health it had going into the blow's reaction, less the
# health it comes out with).
function(move_health_lost changes_var to out_var)
  move_find(${changes_var} ${to} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "move_health_lost: no change into ${to}")
  endif()
  move_field(${changes_var} ${at} 2 before)
  math(EXPR next "${at} + 1")
  move_field(${changes_var} ${next} 2 after)
  string(REGEX REPLACE "\\..*" "" before "${before}")
  string(REGEX REPLACE "\\..*" "" after "${after}")
  math(EXPR lost "${before} - ${after}")
  set(${out_var} ${lost} PARENT_SCOPE)
endfunction()

# move_frame_changes(<trace> <slot> <out var>): the slot's action changes in order,
# each "frame|from|to|health" (health truncated).
function(move_frame_changes trace slot out_var)
  move_op_lines(${trace} "FighterAction::Change" lines)
  list(FILTER lines INCLUDE REGEX "\"args\":\\[${slot},")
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

# move_change_at(<changes var> <frame> <from> <to> <out var>): of frame
# changes (move_frame_changes), the index of the first change from <from> to
# <to> ("*" for any) in <frame>, -1 without one.
function(move_change_at changes_var frame from to out_var)
  math(EXPR before "${frame} - 1")
  move_last(${changes_var} ${before} last)
  math(EXPR start "${last} + 1")
  move_first(${changes_var} ${from} ${to} ${start} found)
  if(NOT found EQUAL -1)
    move_get(${changes_var} ${found} change)
    if(NOT change_frame EQUAL frame)
      set(found -1)
    endif()
  endif()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# move_change_in(<changes var> <frame> <to> <out var>): the first change into
# <to> in <frame> (move_change_at from any action).
function(move_change_in changes_var frame to out_var)
  move_change_at(${changes_var} ${frame} "*" ${to} found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# move_last(<changes var> <frame> <out var>): of frame changes, the index of
# the last change at or before <frame>, -1 without one: the slot's action as
# <frame> ends is that change's `to`.
function(move_last changes_var frame out_var)
  set(last -1)
  set(at 0)
  foreach(c ${${changes_var}})
    string(REPLACE "|" ";" f "${c}")
    list(GET f 0 when)
    if(when GREATER frame)
      break()
    endif()
    set(last ${at})
    math(EXPR at "${at} + 1")
  endforeach()
  set(${out_var} ${last} PARENT_SCOPE)
endfunction()

# move_expect_change(<changes var> <from> <to> <start index> <index var>
# <prefix> <next prefix> <message>): the first change from <from> to <to> at
# or after <start index> (move_first) in <index var> and move_get's
# <prefix>_* fields, the change after it in <next prefix>_* (empty when there
# is none); fails with <message> when there is no such change.
function(move_expect_change changes_var from to start index_var prefix next_prefix message)
  move_first(${changes_var} ${from} ${to} ${start} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${message}")
  endif()
  move_get(${changes_var} ${at} this)
  math(EXPR next "${at} + 1")
  list(LENGTH ${changes_var} count)
  foreach(v frame from to health)
    set(that_${v} "")
  endforeach()
  if(next LESS count)
    move_get(${changes_var} ${next} that)
  endif()
  set(${index_var} ${at} PARENT_SCOPE)
  foreach(v frame from to health)
    set(${prefix}_${v} ${this_${v}} PARENT_SCOPE)
    set(${next_prefix}_${v} "${that_${v}}" PARENT_SCOPE)
  endforeach()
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

# move_fields(<record> <var>...): the fields of a "|"-joined record (a
# change, an event of move_events) into the variables named, in order.
function(move_fields record)
  string(REPLACE "|" ";" f "${record}")
  set(i 0)
  foreach(v ${ARGN})
    list(GET f ${i} value)
    set(${v} ${value} PARENT_SCOPE)
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()

# move_fighters(<trace>): the player's and the enemy's frame changes (slots
# 0 and 1) in the caller's `player` and `enemy`, the blows that landed
# (ActionAttack::StrikeHit events, "frame|by|on|damage|health left|...") in
# `hits`.
macro(move_fighters trace)
  move_frame_changes(${trace} 0 player)
  move_frame_changes(${trace} 1 enemy)
  move_events(${trace} "ActionAttack::StrikeHit" hits)
endmacro()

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

# move_events(<trace> <op> <out var>): each trace event <op> as
# "frame|arg|arg...".
function(move_events trace op out_var)
  move_op_lines(${trace} "${op}" lines)
  set(events)
  foreach(line ${lines})
    string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"[^\"]*\",\"args\":\\[([^]]*)\\]" m "${line}")
    string(REPLACE "," "|" args "${CMAKE_MATCH_2}")
    list(APPEND events "${CMAKE_MATCH_1}|${args}")
  endforeach()
  set(${out_var} "${events}" PARENT_SCOPE)
endfunction()

# move_finisher(<name> <loser slot>): the first struggle of run <name> that
# <loser slot> lost by a wide margin (result 1 as the partner, 3 as the
# lead) ends in the loser's finisher: at tick 66 of its losing pose it falls
# into the finisher, played whole (60 ticks, 30 frames) and costing nothing
# beyond the winner's blow, which the loser took before it; the winner leaves
# its pose unhurt while the loser still falls, and the loser leaves the struggle
# down on a knee (34), not standing. Sets finisher_frame, finisher_blow and
# finisher_out (the frame the loser leaves).
function(move_finisher name loser)
  set(trace ${OUT}/${name}.jsonl)
  move_events(${trace} "ActionTukamiai::Result" results)
  set(found)
  foreach(r ${results})
    string(REPLACE "|" ";" f "${r}")
    list(GET f 1 lead)
    list(GET f 2 partner)
    list(GET f 3 result)
    if((result EQUAL 1 AND partner EQUAL loser) OR (result EQUAL 3 AND lead EQUAL loser))
      set(found ${f})
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${name}: no struggle lost by slot ${loser} by a wide margin "
                        "(frame|lead|partner|result|lead score|partner score): ${results}")
  endif()
  list(GET found 0 resolved)
  if(lead EQUAL loser)
    set(winner ${partner})
  else()
    set(winner ${lead})
  endif()
  move_events(${trace} "ActionTukamiai::Finisher" finishers)
  set(fell)
  foreach(e ${finishers})
    string(REPLACE "|" ";" f "${e}")
    list(GET f 0 frame)
    list(GET f 1 slot)
    if(slot EQUAL loser AND frame GREATER resolved)
      set(fell ${f})
      break()
    endif()
  endforeach()
  if(NOT fell)
    message(FATAL_ERROR "${name}: slot ${loser}, beaten by a wide margin at frame ${resolved}, never fell into "
                        "its finisher: ${finishers}")
  endif()
  list(GET fell 0 fell_frame)
  list(GET fell 2 tick)
  list(GET fell 3 fell_health)
  string(REGEX REPLACE "\\..*" "" fell_health "${fell_health}")
  move_frame_changes(${trace} ${loser} lost)
  move_frame_changes(${trace} ${winner} won)
  set(in -1)
  set(out -1)
  set(at 0)
  foreach(c ${lost})
    string(REPLACE "|" ";" f "${c}")
    list(GET f 0 frame)
    list(GET f 1 from)
    list(GET f 2 to)
    if(frame LESS_EQUAL resolved AND (to EQUAL 79 OR to EQUAL 80))
      set(in ${at})
    elseif(frame GREATER resolved AND (from EQUAL 79 OR from EQUAL 80) AND out EQUAL -1)
      set(out ${at})
    endif()
    math(EXPR at "${at} + 1")
  endforeach()
  set(free -1)
  foreach(c ${won})
    string(REPLACE "|" ";" f "${c}")
    list(GET f 0 frame)
    list(GET f 1 from)
    list(GET f 2 to)
    list(GET f 3 health)
    if(frame LESS_EQUAL resolved AND (to EQUAL 79 OR to EQUAL 80))
      set(winner_in ${health})
    elseif(frame GREATER resolved AND (from EQUAL 79 OR from EQUAL 80))
      set(free ${frame})
      if(NOT health EQUAL winner_in)
        message(FATAL_ERROR "${name}: the winner, slot ${winner}, left the struggle with ${health} health of "
                            "${winner_in}")
      endif()
      break()
    endif()
  endforeach()
  if(in EQUAL -1 OR out EQUAL -1)
    message(FATAL_ERROR "${name}: slot ${loser}'s struggle of frame ${resolved} not found in its changes: ${lost}")
  endif()
  move_get(lost ${in} lock)
  move_get(lost ${out} down)
  math(EXPR blow "${lock_health} - ${fell_health}")
  math(EXPR fallen "${down_frame} - ${fell_frame}")
  if(NOT tick STREQUAL "66" OR blow LESS_EQUAL 0 OR NOT down_health EQUAL fell_health OR fallen LESS 30 OR
     NOT down_to EQUAL 34 OR free LESS_EQUAL fell_frame OR free GREATER_EQUAL down_frame)
    message(FATAL_ERROR "${name}: slot ${loser}, beaten by a wide margin at frame ${resolved}, fell into its "
                        "finisher at frame ${fell_frame} (tick ${tick} of its pose) with ${fell_health} health of "
                        "${lock_health}, and left the struggle ${down_from} -> ${down_to} at frame ${down_frame} "
                        "with ${down_health}; the winner left its pose at frame ${free}: not the winner's blow, "
                        "then the whole finisher from tick 66 down to a knee after the winner is free")
  endif()
  set(finisher_frame ${fell_frame} PARENT_SCOPE)
  set(finisher_blow ${blow} PARENT_SCOPE)
  set(finisher_out ${down_frame} PARENT_SCOPE)
endfunction()

# move_no_finisher(<name>): run <name> has no finisher at all.
function(move_no_finisher name)
  move_events(${OUT}/${name}.jsonl "ActionTukamiai::Finisher" finishers)
  if(finishers)
    message(FATAL_ERROR "${name}: a fighter fell into the finisher with no struggle won by a wide margin: "
                        "${finishers}")
  endif()
endfunction()

# In tenths, rounded (the trace carries the floats as they are; CMake counts
# in integers).
function(move_tenths value out_var)
  if(NOT value MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "not a health or damage figure: ${value}")
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_3}00" 0 1 first)
  string(SUBSTRING "${CMAKE_MATCH_3}00" 1 1 second)
  math(EXPR t "${whole} * 10 + ${first}")
  if(second GREATER_EQUAL 5)
    math(EXPR t "${t} + 1")
  endif()
  set(${out_var} ${t} PARENT_SCOPE)
endfunction()

# move_thousandths(<value> <out var>): a traced float in whole thousandths,
# truncated toward zero (a tiny value written with an exponent counts as 0).
function(move_thousandths value out_var)
  if(value MATCHES "e-")
    set(${out_var} 0 PARENT_SCOPE)
    return()
  endif()
  if(NOT value MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "not a traced figure: ${value}")
  endif()
  set(sign "${CMAKE_MATCH_1}")
  set(whole "${CMAKE_MATCH_2}")
  string(SUBSTRING "${CMAKE_MATCH_4}000" 0 3 frac)
  string(REGEX REPLACE "^0+([0-9])" "\\1" frac "${frac}")
  math(EXPR t "${whole} * 1000 + ${frac}")
  if(sign STREQUAL "-")
    math(EXPR t "0 - ${t}")
  endif()
  set(${out_var} ${t} PARENT_SCOPE)
endfunction()

# move_knock_push(<trace> <slot>): the push vector the first knock-into blow
# on <slot> left in its reaction record (FighterTargeting::Push): `push_from`
# (the flung slot), `push_x`, `push_z` (ground, in thousandths).
function(move_knock_push trace slot)
  move_events(${trace} "FighterTargeting::Push" pushes)
  foreach(e ${pushes})
    string(REPLACE "|" ";" f "${e}")
    list(GET f 2 struck)
    if(struck EQUAL ${slot})
      list(GET f 1 from)
      list(GET f 3 x)
      list(GET f 4 z)
      move_thousandths(${x} x)
      move_thousandths(${z} z)
      set(push_from ${from} PARENT_SCOPE)
      set(push_x ${x} PARENT_SCOPE)
      set(push_z ${z} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no knock-into push on slot ${slot}")
endfunction()

# move_knockouts(<trace> <out var>): each knockout (ActionOuch::FinishBlow) in
# order as "slot|judge kind|1 for the final blow|the motion's finished mark".
function(move_knockouts trace out_var)
  move_events(${trace} "ActionOuch::FinishBlow" kos)
  set(got)
  foreach(e ${kos})
    string(FIND "${e}" "|" at)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${e}" ${at} -1 e)
    list(APPEND got "${e}")
  endforeach()
  set(${out_var} "${got}" PARENT_SCOPE)
endfunction()

# move_frame_of(<trace> <op and args regex> <from frame> <out var>): the frame
# of the first trace event matching at or after <from frame>, -1 without one.
function(move_frame_of trace pattern from out_var)
  if(pattern MATCHES "^\"op\":\"([A-Za-z0-9_:]+)\"")
    move_op_lines(${trace} "${CMAKE_MATCH_1}" lines)
    list(FILTER lines INCLUDE REGEX "${pattern}")
  else()
    file(STRINGS ${trace} lines REGEX "${pattern}")
  endif()
  foreach(line ${lines})
    string(REGEX MATCH "\"frame\":([0-9]+)," m "${line}")
    if(CMAKE_MATCH_1 GREATER_EQUAL from)
      set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_var} -1 PARENT_SCOPE)
endfunction()

# move_looked_up(<trace> <from frame> <out var> <key>...): the frame of the
# first lookup of a motion of one of the keys (MotionLibrary::Find, kept by
# CALLS) at or after <from frame>, -1 without one.
function(move_looked_up trace from out_var)
  string(REPLACE ";" "|" keys "${ARGN}")
  move_frame_of(${trace} "\"op\":\"MotionLibrary::Find\",\"args\":.\"#[0-9]+\",(${keys})," ${from} frame)
  set(${out_var} ${frame} PARENT_SCOPE)
endfunction()

# move_kneel_rise(<trace> <slot>): the slot's first rise from a knee (34 ->
# 39) follows a kneel that looked its motion up as it started, costs no
# health, and the fighter's figure plays the get-up motion in its frame.
function(move_kneel_rise trace slot)
  move_frame_changes(${trace} ${slot} changes)
  move_first(changes 34 39 0 rise)
  if(rise LESS 1)
    message(FATAL_ERROR "${trace}: slot ${slot} never rises from a knee (34 -> 39)")
  endif()
  math(EXPR kneel "${rise} - 1")
  move_get(changes ${kneel} k)
  move_get(changes ${rise} r)
  move_looked_up(${trace} ${k_frame} looked 2152180608) # 0x8047AB80
  move_frame_of(${trace} "\"op\":\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",796540798," ${r_frame} rose) # 0x2F7A3F7E
  if(NOT looked EQUAL k_frame OR NOT rose EQUAL r_frame OR NOT r_health EQUAL k_health OR NOT r_frame GREATER k_frame)
    message(FATAL_ERROR "${trace}: slot ${slot} knelt at frame ${k_frame} with ${k_health} health (its motion looked "
                        "up at ${looked}) and rose at ${r_frame} with ${r_health} (the get-up motion played at "
                        "${rose}), not unhurt with its own motions")
  endif()
endfunction()
