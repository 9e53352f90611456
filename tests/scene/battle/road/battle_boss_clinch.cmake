# The struggle out of boss 27's special grab (config/start_info_boss_clinch.xml:
# the player against boss 27, AI_013, which ends its fourth extension (74)
# in its special grab and mashes in a struggle). The pads wait for the
# boss: as its extension starts the player dashes at it, and as it settles
# on its grab (ActionBoss::GrabReady) the player grabs, which meets the
# boss's special grab (ActionBoss::SpecialGrab; the boss's 74 -> 0 -> 6 in
# one frame): the player leads the struggle (79), the boss is its partner
# (80). Both fights go on to the player's knockout win. How the struggle
# ends is the mashing of the two, and the boss's mashing is its AI's draw:
# no event decides it, so each fight keeps a seed: 1 (mash; the road passes
# on 16 of seeds 1-21: on two the boss does not lose wide, on three it has
# taken its pose first, and its grab is then the finishing one) and 5
# (still; the only one of seeds 1-40 whose draws give both
# struggles the result below).
# - mash (SRC/boss_clinch_mash.pad): the player out-mashes the boss by a
#   wide margin. The boss takes the winner's blow and is exhausted as its
#   loss begins, once (300 ticks, with its exhaustion aura), and falls into
#   its finisher down to a knee; it makes no boss move (71-78) until the
#   exhaustion ends, and no timed flag starts.
# - still (SRC/boss_clinch_still.pad): the player mashes too little and the
#   boss wins, though not by a wide margin: the player takes the blow but
#   falls into no finisher, the boss is unhurt and is not exhausted by it.
#   The winning pose outlasts frame 66: each win starts the boss's timed
#   flag, once. Powered up by the player's blows, the boss wins a second
#   struggle out of its special grab and goes from its pose into its heat
#   action (51, the player in 52) when the flag runs out; the action costs
#   the player health.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

# clinch_at(<changes var> <from> <to> <out prefix>): the first change from
# <from> to <to>: <prefix> (its index), <prefix>_frame and <prefix>_health;
# fails without one.
function(clinch_at changes_var from to prefix)
  move_first(${changes_var} ${from} ${to} 0 at)
  if(at LESS 0)
    string(REPLACE ";" "\n" all "${${changes_var}}")
    message(FATAL_ERROR "${run}: no change ${from} -> ${to} (frame|from|to|health):\n${all}")
  endif()
  move_get(${changes_var} ${at} c)
  set(${prefix} ${at} PARENT_SCOPE)
  set(${prefix}_frame ${c_frame} PARENT_SCOPE)
  set(${prefix}_health ${c_health} PARENT_SCOPE)
endfunction()

# clinch_events(<trace> <op> <out var>): "frame|first argument" of each
# trace event <op>.
function(clinch_events trace op out_var)
  move_op_lines(${trace} "${op}" lines)
  set(events)
  foreach(line ${lines})
    string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"${op}\",\"args\":.([-0-9.e]*)" m "${line}")
    list(APPEND events "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
  endforeach()
  set(${out_var} "${events}" PARENT_SCOPE)
endfunction()

# The struggle out of the special grab: sets lock_frame,
# the changes of both sides (player, boss), the indexes of the boss's 6 -> 80
# (held) and the player's 6 -> 79 (lead).
macro(clinch_struggle)
  move_frame_changes(${OUT}/${run}.jsonl 0 player)
  move_frame_changes(${OUT}/${run}.jsonl 1 boss)
  clinch_at(player 6 79 lead)
  clinch_at(boss 6 80 held)
  if(NOT lead_frame EQUAL held_frame)
    message(FATAL_ERROR "${run}: the player led the struggle from frame ${lead_frame}, the boss joined at ${held_frame}")
  endif()
  set(lock_frame ${lead_frame})
  # The boss's grab came out of its extension: 74 -> 0 -> 6 in one frame.
  math(EXPR i "${held} - 1")
  move_get(boss ${i} grab)
  math(EXPR i "${held} - 2")
  move_get(boss ${i} ext)
  if(NOT grab_from EQUAL 0 OR NOT grab_to EQUAL 6 OR NOT ext_from EQUAL 74 OR NOT ext_frame EQUAL grab_frame)
    message(FATAL_ERROR "${run}: the boss's grab before the struggle was ${ext_from} -> ${ext_to} (frame "
                        "${ext_frame}), ${grab_from} -> ${grab_to} (frame ${grab_frame}): not its extension's grab")
  endif()
  # The extension settled on the grab at the end of a swing that found the
  # player within reach (phase 52) and grabbed as that swing ended, a few
  # frames later: its special grab, not the finishing one (the boss is not
  # in its special phase).
  math(EXPR i "${held} - 3")
  move_get(boss ${i} swing)
  move_events(${OUT}/${run}.jsonl "ActionBoss::GrabReady" readies)
  move_events(${OUT}/${run}.jsonl "ActionBoss::SpecialGrab" grabs)
  set(ready_frame -1)
  foreach(e ${readies})
    string(REPLACE "|" ";" f "${e}")
    list(GET f 0 frame)
    if(frame GREATER_EQUAL swing_frame AND frame LESS_EQUAL grab_frame)
      list(GET f 2 phase)
      set(ready_frame ${frame})
    endif()
  endforeach()
  math(EXPR ready_lead "${grab_frame} - ${ready_frame}")
  if(NOT swing_to EQUAL 74 OR ready_frame EQUAL -1 OR NOT phase EQUAL 52 OR ready_lead GREATER 4 OR NOT "${grabs}" MATCHES "(^|;)${grab_frame}\\|1\\|0(;|$)")
    message(FATAL_ERROR "${run}: the boss grabbed at frame ${grab_frame}; its extension (from frame ${swing_frame}) was "
                        "ready for it at ${ready_frame} (phase ${phase}; all: ${readies}), its grabs: ${grabs}")
  endif()
endmacro()

set(run boss_clinch_mash)
move_run(${run} ${SRC}/boss_clinch_mash.pad 6000 SEED 1
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_clinch.xml)
clinch_struggle()
math(EXPR i "${held} + 1")
move_get(boss ${i} fall)
math(EXPR i "${lead} + 1")
move_get(player ${i} after)
if(NOT fall_from EQUAL 80 OR NOT fall_health LESS held_health OR NOT after_health EQUAL lead_health)
  message(FATAL_ERROR "${run}: after the struggle the boss went ${fall_from} -> ${fall_to} with ${fall_health} "
                      "health (${held_health} before), the player kept ${after_health} of ${lead_health}: "
                      "the boss did not lose it")
endif()
# Won by more than 20 (result 1): the exhausted boss also falls into its
# finisher at tick 66 of its losing pose and goes down on a knee.
move_finisher(${run} 1)
clinch_events(${OUT}/${run}.jsonl "BattleBossControl::StartExhausted" tired)
clinch_events(${OUT}/${run}.jsonl "BattleBossControl::StartTimedFlag" flagged)
# Exactly once between the lock and the boss's first change after it.
set(during)
foreach(e ${tired})
  string(REPLACE "|" ";" f "${e}")
  list(GET f 0 frame)
  if(frame GREATER_EQUAL lock_frame AND frame LESS_EQUAL fall_frame)
    list(APPEND during "${e}")
  endif()
endforeach()
list(LENGTH during n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "${run}: the boss that lost the struggle (frames ${lock_frame}-${fall_frame}) was exhausted "
                      "${n} times: ${tired}")
endif()
list(GET during 0 t)
string(REPLACE "|" ";" t "${t}")
list(GET t 0 tired_frame)
list(GET t 1 tired_ticks)
if(tired_frame LESS lock_frame OR tired_frame GREATER fall_frame OR NOT tired_ticks EQUAL 300)
  message(FATAL_ERROR "${run}: the boss was exhausted at frame ${tired_frame} for ${tired_ticks} ticks; the "
                      "struggle began at ${lock_frame} and the boss fell at ${fall_frame}")
endif()
# The exhaustion's aura from its start to its end.
file(STRINGS ${OUT}/${run}.jsonl aura REGEX
     "\"frame\":${tired_frame},\"op\":\"BattleEffectManager::AttachFighterEffect\",\"args\":.1,6,")
if(NOT aura)
  message(FATAL_ERROR "${run}: the exhausted boss got no exhaustion aura at frame ${tired_frame}")
endif()
clinch_events(${OUT}/${run}.jsonl "BattleEffectManager::ClearFighterEffects" cleared)
set(rested -1)
foreach(e ${cleared})
  string(REPLACE "|" ";" e "${e}")
  list(GET e 0 frame)
  list(GET e 1 slot)
  if(slot EQUAL 1 AND frame GREATER tired_frame)
    set(rested ${frame})
    break()
  endif()
endforeach()
math(EXPR lasted "${rested} - ${tired_frame}")
if(rested EQUAL -1 OR lasted LESS 140)
  message(FATAL_ERROR "${run}: the boss's exhaustion from frame ${tired_frame} ended at ${rested}")
endif()
foreach(e ${flagged})
  string(REPLACE "|" ";" f "${e}")
  list(GET f 0 frame)
  if(frame GREATER_EQUAL lock_frame AND frame LESS rested)
    message(FATAL_ERROR "${run}: the boss that lost the struggle started its timed flag at frame ${frame}")
  endif()
endforeach()
foreach(c ${boss})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 frame)
  list(GET f 2 to)
  if(frame GREATER tired_frame AND frame LESS rested AND to GREATER_EQUAL 71 AND to LESS_EQUAL 78)
    message(FATAL_ERROR "${run}: the exhausted boss started its move ${to} at frame ${frame} "
                        "(exhausted from ${tired_frame} to ${rested})")
  endif()
endforeach()

# --- still: the boss wins ---
set(run boss_clinch_still)
move_run(${run} ${SRC}/boss_clinch_still.pad 6000 SEED 5
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_clinch.xml)
clinch_struggle()
math(EXPR i "${held} + 1")
move_get(boss ${i} out)
math(EXPR i "${lead} + 1")
move_get(player ${i} taken)
if(NOT taken_from EQUAL 79 OR NOT taken_health LESS lead_health OR NOT out_from EQUAL 80 OR
   NOT out_health EQUAL held_health)
  message(FATAL_ERROR "${run}: the struggle left the player ${taken_health} of ${lead_health} health "
                      "(${taken_from} -> ${taken_to}) and the boss ${out_health} of ${held_health} "
                      "(${out_from} -> ${out_to}): the boss did not win it")
endif()
clinch_events(${OUT}/${run}.jsonl "BattleBossControl::StartExhausted" tired)
foreach(e ${tired})
  string(REPLACE "|" ";" f "${e}")
  list(GET f 0 frame)
  if(frame GREATER_EQUAL lock_frame AND frame LESS_EQUAL out_frame)
    message(FATAL_ERROR "${run}: the boss that won the struggle (frames ${lock_frame}-${out_frame}) was "
                        "exhausted at frame ${frame}")
  endif()
endforeach()
# Each win of the boss starts its timed flag once, a quarter second, within
# its winning pose (from the lock to the boss's change out of 80). The first
# win comes before the boss is powered: the flag runs out unused and the
# boss goes back to 0. Powered by the player's blows, the boss wins the
# second struggle too and goes from its pose into its heat action (51, the
# player its victim in 52, taken straight out of its losing pose) when the
# flag runs out, 15 ticks (8 frames at two ticks a frame) after it started;
# the action's blow (damage 120) costs the player 120 health. The fight
# still ends in the player's knockout win.
clinch_events(${OUT}/${run}.jsonl "BattleBossControl::StartTimedFlag" flagged)
set(at 0)
set(ends)
set(lefts)
set(expected)
foreach(c ${boss})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 1 from)
  list(GET f 2 to)
  if(from EQUAL 6 AND to EQUAL 80)
    list(GET f 0 locked)
    math(EXPR i "${at} + 1")
    move_get(boss ${i} pose)
    set(flag_frame -1)
    set(n 0)
    foreach(e ${flagged})
      string(REPLACE "|" ";" e "${e}")
      list(GET e 0 frame)
      list(GET e 1 seconds)
      if(frame GREATER_EQUAL locked AND frame LESS_EQUAL pose_frame)
        math(EXPR n "${n} + 1")
        set(flag_frame ${frame})
        if(NOT seconds STREQUAL "0.25")
          message(FATAL_ERROR "${run}: the boss's timed flag at frame ${frame} ran ${seconds} s, not 0.25")
        endif()
      endif()
    endforeach()
    if(NOT n EQUAL 1)
      message(FATAL_ERROR "${run}: the boss that won the struggle of frame ${locked} started its timed flag "
                          "${n} times before its pose ended (frame ${pose_frame}): ${flagged}")
    endif()
    list(APPEND ends ${pose_to})
    # The player's losing pose lasts as long as the boss's winning one.
    set(left)
    foreach(p ${player})
      string(REPLACE "|" ";" g "${p}")
      list(GET g 0 p_frame)
      list(GET g 1 p_from)
      list(GET g 2 p_to)
      if(p_frame GREATER_EQUAL locked AND p_from EQUAL 79)
        set(left "${p_frame}|${p_to}")
        break()
      endif()
    endforeach()
    list(APPEND lefts "${left}")
    if(pose_to EQUAL 51)
      list(APPEND expected "${pose_frame}|52")
    else()
      list(APPEND expected "${pose_frame}|${pose_to}")
    endif()
    if(pose_to EQUAL 51)
      math(EXPR waited "${pose_frame} - ${flag_frame}")
      if(NOT waited EQUAL 8)
        message(FATAL_ERROR "${run}: the boss's heat action began at frame ${pose_frame}, ${waited} frames after "
                            "its timed flag (frame ${flag_frame}), not 8")
      endif()
      move_first(player 79 52 0 victim)
      if(victim LESS 0)
        message(FATAL_ERROR "${run}: the boss's heat action at frame ${pose_frame} took no victim in 52")
      endif()
      move_get(player ${victim} in)
      math(EXPR i "${victim} + 1")
      move_get(player ${i} off)
      math(EXPR cost "${in_health} - ${off_health}")
      if(NOT in_frame EQUAL pose_frame OR NOT off_from EQUAL 52 OR NOT cost EQUAL 120)
        message(FATAL_ERROR "${run}: the player went into 52 at frame ${in_frame} (the boss's heat action at "
                            "${pose_frame}) and left it (${off_from} -> ${off_to}, frame ${off_frame}) with "
                            "${off_health} health of ${in_health}: not the heat action's 120")
      endif()
      math(EXPR i "${at} + 2")
      move_get(boss ${i} heat)
      if(NOT heat_from EQUAL 51 OR NOT heat_frame EQUAL off_frame)
        message(FATAL_ERROR "${run}: the boss left its heat action ${heat_from} -> ${heat_to} at frame "
                            "${heat_frame}, the player its part at ${off_frame}")
      endif()
    endif()
  endif()
  math(EXPR at "${at} + 1")
endforeach()
if(NOT ends STREQUAL "0;51")
  string(REPLACE ";" "\n" all "${boss}")
  message(FATAL_ERROR "${run}: the boss's struggle wins ended in ${ends}, not 0 then its heat action 51 "
                      "(frame|from|to|health):\n${all}")
endif()
# Both are the boss's plain wins (result 4, the boss ahead by more than 10
# but not 20): the player falls into no finisher and leaves its losing pose
# in the frame the boss leaves its winning one, standing (79 -> 0) after
# the first, as the heat action's victim (79 -> 52) after the second.
move_events(${OUT}/${run}.jsonl "ActionTukamiai::Result" results)
set(kinds)
foreach(r ${results})
  string(REPLACE "|" ";" f "${r}")
  list(GET f 3 result)
  list(APPEND kinds ${result})
endforeach()
move_no_finisher(${run})
if(NOT kinds STREQUAL "4;4" OR NOT lefts STREQUAL expected)
  message(FATAL_ERROR "${run}: the struggles ended in ${kinds} (frame|lead|partner|result|scores: ${results}); "
                      "the player left its losing poses at ${lefts} (frame|to), not with the boss at ${expected}")
endif()
