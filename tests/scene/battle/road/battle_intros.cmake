# The special openings of a fight, each from the sample street fight's start
# file (config/start_info.xml) with one value changed, written to OUT:
# - an intro id above 800 (805) plays the versus cut-in: intro steps 100,
#   101, then the end (300); as it starts the fighter of slot 0 enters the
#   intro action 56 and that of slot 1 the action 57, both in one frame, and
#   both leave them as the intro ends; the fight then starts (flow state 5);
# - the battle ids 11010, 11011, 11030 and 11031 take their fixed set-ups:
#   intro step 400, then the end; as the intro ends each fighter stands at
#   its slot's set-up position, turned to its yaw, and a fighter of kind 9
#   or 10 lies down (action 33), one of kind 2 kneels (34), one of kind 1
#   stands;
# - a happening (kinds 2, 3 and 7) plays its pair's openings: intro steps
#   200, 201, then the end; the player enters the intro action 56 and the
#   enemy 57 as it starts; the player's button prompt opens (the battle
#   bank's cue 27) and goes unanswered, so as the intro ends the enemy's
#   blow has cost the player health, the player lies down (33) and the
#   enemy fights on (0); no motion of the happening is missing from the
#   disc; the fight then starts.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
road_require(battle_intros HOSTCORE DISC OUT)
include(${CMAKE_CURRENT_LIST_DIR}/FighterDraws.cmake)
file(MAKE_DIRECTORY ${OUT})
file(READ ${DISC}/config/start_info.xml street)

# intro_run(<name> <element> <value> <frames>): the street fight with
# <element> set to <value>; its trace is ${OUT}/intro_<name>.jsonl.
function(intro_run name element value frames)
  string(REGEX REPLACE "<${element}>[^<]*</${element}>" "<${element}>${value}</${element}>" start "${street}")
  file(WRITE ${OUT}/intro_${name}.xml "${start}")
  set(trace ${OUT}/intro_${name}.jsonl)
  move_forget(${trace})
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames ${frames} --seed 1
           --disc-file config/start_info.xml=${OUT}/intro_${name}.xml --trace-events ${trace}
           --trace-calls ObjectManager::CreateCharacter,Figure::Draw,SePlayer::PlayCue,MotionLibrary::Find)
endfunction()

# intro_pair_acts(<trace> <what> <begin frame> <end frame>): slot 0 entered
# the intro action 56 and slot 1 the action 57 as the intro began, and both
# left them only as it ended; then the fight started (flow state 5).
function(intro_pair_acts trace what begin_frame end_frame)
  foreach(slot_action "0;56" "1;57")
    list(GET slot_action 0 slot)
    list(GET slot_action 1 action)
    move_frame_changes(${trace} ${slot} changes)
    move_change_at(changes ${begin_frame} "*" ${action} in)
    move_first(changes ${action} "*" 0 out)
    if(in EQUAL -1 OR out EQUAL -1)
      message(FATAL_ERROR "in the ${what} (frames ${begin_frame}-${end_frame}) slot ${slot} did not enter and "
                          "leave the intro action ${action}: ${changes}")
    endif()
    move_get(changes ${out} left)
    if(left_frame LESS end_frame)
      message(FATAL_ERROR "slot ${slot} left the intro action at frame ${left_frame}, before the ${what}'s end "
                          "(${end_frame})")
    endif()
  endforeach()
  move_frame_of(${trace} "\"op\":\"BattleFlow::State\",\"args\":.5\\]" ${end_frame} fight)
  if(fight EQUAL -1)
    message(FATAL_ERROR "the fight did not start after the ${what}")
  endif()
endfunction()

# intro_steps(<trace> <out var>): the intro's steps as they change, "frame|step".
function(intro_steps trace out_var)
  move_events(${trace} "BattleIntro::Step" steps)
  set(changes)
  set(last -1)
  foreach(e ${steps})
    move_fields("${e}" frame step)
    if(NOT step EQUAL last)
      list(APPEND changes "${frame}|${step}")
      set(last ${step})
    endif()
  endforeach()
  set(${out_var} "${changes}" PARENT_SCOPE)
endfunction()

# The versus cut-in.
intro_run(versus intro 805 120)
intro_steps(${OUT}/intro_versus.jsonl steps)
list(LENGTH steps n)
if(n LESS 3)
  message(FATAL_ERROR "the versus intro's steps (frame|step): ${steps}")
endif()
list(SUBLIST steps 0 3 first)
string(REGEX REPLACE "[0-9]+\\|" "" taken "${first}")
if(NOT taken STREQUAL "100;101;300")
  message(FATAL_ERROR "the versus intro took the steps ${steps}, not 100, 101, 300")
endif()
list(GET steps 0 begun)
list(GET steps 2 ended)
move_fields("${begun}" begin_frame s)
move_fields("${ended}" end_frame s)
intro_pair_acts(${OUT}/intro_versus.jsonl "versus intro" ${begin_frame} ${end_frame})

# The happenings: steps 200, 201, 300; the prompt opened and ran out.
foreach(kind 2 3 7)
  intro_run(happen_${kind} happen_intro ${kind} 240)
  set(trace ${OUT}/intro_happen_${kind}.jsonl)
  road_expect_motions_found(${trace})
  intro_steps(${trace} steps)
  string(REGEX REPLACE "[0-9]+\\|" "" taken "${steps}")
  if(NOT taken MATCHES "^200;201;300")
    message(FATAL_ERROR "the happening of kind ${kind} took the steps ${steps}, not 200, 201, 300")
  endif()
  list(GET steps 0 begun)
  list(GET steps 2 ended)
  move_fields("${begun}" begin_frame s)
  move_fields("${ended}" end_frame s)
  intro_pair_acts(${trace} "happening of kind ${kind}" ${begin_frame} ${end_frame})
  road_trace_lines(cues ${trace} "\"op\":\"(SePlayer::PlayCue|BattleIntro::Step)\"")
  road_expect_in_order(cues "the happening of kind ${kind}'s"
    "\"BattleIntro::Step\",\"args\":.201."
    "\"SePlayer::PlayCue\",\"args\":.[0-9]+,27,"
    "\"BattleIntro::Step\",\"args\":.300.")
  foreach(slot_to_health "0;33;1000" "1;0;600")
    list(GET slot_to_health 0 slot)
    list(GET slot_to_health 1 to)
    list(GET slot_to_health 2 start_health)
    move_frame_changes(${trace} ${slot} changes)
    move_change_at(changes ${end_frame} "*" ${to} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "as the happening of kind ${kind} ended (frame ${end_frame}) slot ${slot} did not go to "
                          "action ${to}: ${changes}")
    endif()
    move_get(changes ${at} c)
    if(slot EQUAL 0 AND NOT c_health LESS start_health)
      message(FATAL_ERROR "the enemy's blow in the happening of kind ${kind} left the player ${c_health} health")
    endif()
  endforeach()
endforeach()

# The fixed set-ups: per battle id, slot 0 then slot 1: "kind|x|z|yaw in
# thousandths of a radian".
set(setup_11010 "1|-8|-3|1640" "10|3|-4|-1500")
set(setup_11011 "9|20|0|1640" "1|0|0|1500")
set(setup_11030 "1|0|0|-1570" "2|-15|0|1570")
set(setup_11031 "9|0|0|1535" "1|-12|0|1535")
foreach(id 11010 11011 11030 11031)
  intro_run(${id} battle_id ${id} 60)
  set(trace ${OUT}/intro_${id}.jsonl)
  intro_steps(${trace} steps)
  string(REGEX REPLACE "[0-9]+\\|" "" taken "${steps}")
  if(NOT taken MATCHES "^400;300")
    message(FATAL_ERROR "battle ${id}'s intro took the steps ${steps}, not 400, 300")
  endif()
  list(GET steps 1 ended)
  move_fields("${ended}" end_frame s)
  fighter_figures(${trace} figures)
  foreach(slot 0 1)
    list(GET setup_${id} ${slot} entry)
    move_fields("${entry}" kind want_x want_z want_yaw)
    list(GET figures ${slot} figure)
    fighter_draw_from(${trace} ${figure} 40 ${end_frame} placed)
    if(NOT placed)
      message(FATAL_ERROR "battle ${id}: slot ${slot} was not drawn after the intro")
    endif()
    string(JSON x GET "${placed}" args 1)
    string(JSON z GET "${placed}" args 3)
    string(JSON yaw GET "${placed}" args 4)
    move_thousandths(${yaw} yaw)
    math(EXPR off "${yaw} - ${want_yaw}")
    if(NOT x EQUAL want_x OR NOT z EQUAL want_z OR off GREATER 2 OR off LESS -2)
      message(FATAL_ERROR "battle ${id}: slot ${slot} stood at (${x}, ${z}) turned ${yaw} (thousandths of a "
                          "radian) after the intro, not at (${want_x}, ${want_z}) turned ${want_yaw}")
    endif()
    move_frame_changes(${trace} ${slot} changes)
    move_change_in(changes ${end_frame} 33 down)
    move_change_in(changes ${end_frame} 34 knee)
    if(kind EQUAL 9 OR kind EQUAL 10)
      set(ok "NOT down EQUAL -1")
    elseif(kind EQUAL 2)
      set(ok "NOT knee EQUAL -1")
    else()
      set(ok "down EQUAL -1 AND knee EQUAL -1")
    endif()
    cmake_language(EVAL CODE "if(NOT (${ok}))\n message(FATAL_ERROR \"battle ${id}: slot ${slot} of kind ${kind} did not start as it should as the intro ended (frame ${end_frame}): ${changes}\")\nendif()")
    # A fighter opening on the ground lies in its kind's pose (9: 0x01644944,
    # 10: 0x01644945), not the long lying pose of a knockdown.
    if(kind EQUAL 9 OR kind EQUAL 10)
      math(EXPR pose "23349572 + ${kind} - 9")
      file(STRINGS ${trace} poses REGEX "\"op\":\"MotionLibrary::Find\",\"args\":\\[\"[^\"]*\",${pose},")
      set(posed FALSE)
      foreach(line ${poses})
        string(JSON at GET "${line}" frame)
        if(at GREATER_EQUAL end_frame)
          set(posed TRUE)
        endif()
      endforeach()
      if(NOT posed)
        message(FATAL_ERROR "battle ${id}: slot ${slot} of kind ${kind} did not lie in its kind's pose (key ${pose}) after the intro")
      endif()
    endif()
  endforeach()
endforeach()
