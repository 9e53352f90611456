# Grabs from standing (config/start_info_exchange.xml, the pad of
# grab_react_pad below): the grabbing hand reaches a step out. The enemy grabs
# and the player grabs back: the grabs meet and the two lock in the struggle
# (the enemy leading, 79, the player 80), which the player's mashing wins by
# a wide margin against an enemy that does not mash. The winner's blow takes
# the enemy's health and the enemy falls into its finisher, down to a knee
# (34), while the player is already free; the player lifts it off its knee
# (58/59) into a hold (41/42), and the hold strike (43/44) takes its health
# again. The fight goes on to the player's knockout win, on seeds 1, 202
# and 203.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

# The enemy's health as the fight starts (the fourth value of its
# FighterAction::Change events): the pad tells a fight before the exchange
# from one after it by it.
set(grab_full_health 480)

# grab_react_pad(<var> <waits>): the grab road's pad, for any seed. CIRCLE on
# frame 16 skips the intro; then <waits> waits, each answering whichever of
# these comes first:
# - the enemy starting a grab (slot 1, 0 -> 6): CIRCLE grabs back at once
#   (lost when the player is down or reeling; the next grab is answered
#   again);
# - the enemy starting a strike (0 -> 8, 9, 10, 11 or 37): the player guards
#   (L) through it. While the enemy's health is full the player strikes
#   nothing, so that it stands free when the enemy grabs; once the exchange
#   has hurt the enemy it punches back after the guard, SQUARE every 20
#   frames until one comes out;
# - the player's punch over (0, 8 -> 0): the next punch, the same way;
# - the grabs meeting (1, 6 -> 79): SQUARE every other frame through the
#   struggle; its result: nothing held;
# - the enemy down on a knee after its finisher (1, 79 -> 34): CIRCLE lifts
#   it into a hold;
# - the hold beginning (0, 58 -> 41): SQUARE is the hold strike, then the
#   punches start;
# - the result screen up (BattleFlow::State 31): CIRCLE every 20 frames.
function(grab_react_pad var waits)
  set(strikes 8 9 10 11 37)
  # One wait is written once, each frame as @1FFFF with FFFF its frame within
  # the wait; wait k plays from frame k * 10000 on.
  set(wait "")
  # _at(<frame> <what>): a line of the wait.
  macro(_at frame what)
    math(EXPR _f "10000 + ${frame}")
    string(APPEND wait "@${_f} ${what}\n")
  endmacro()
  # SQUARE pressed eight times, 20 frames apart, from <from> on.
  macro(_punches from)
    foreach(_k RANGE 0 7)
      math(EXPR _down "${from} + 20 * ${_k}")
      math(EXPR _up "${_down} + 1")
      _at(${_down} 0x8000)
      _at(${_up} 0)
    endforeach()
  endmacro()
  _at(0 "on FighterAction::Change 1 0 6")
  _at(0 0x2000)
  _at(1 0)
  # The full-health cues come first: when both are met in a frame, the first
  # in the script is the one taken.
  set(f 0)
  foreach(health "${grab_full_health}" "")
    foreach(s ${strikes})
      math(EXPR f "${f} + 200")
      math(EXPR off "${f} + 36")
      if(health)
        _at(${f} "or FighterAction::Change 1 0 ${s} ${health}")
      else()
        _at(${f} "or FighterAction::Change 1 0 ${s}")
      endif()
      _at(${f} 0x0100)
      _at(${off} 0)
      if(NOT health)
        math(EXPR from "${off} + 15")
        _punches(${from})
      endif()
    endforeach()
  endforeach()
  _at(2200 "or FighterAction::Change 0 8 0")
  _at(2200 0)
  _punches(2210)
  _at(2400 "or FighterAction::Change 1 6 79")
  _at(2400 0x8000)
  _at(2401 0)
  _at(2402 again)
  _at(2410 "or ActionTukamiai::Result")
  _at(2411 0)
  _at(2420 "or FighterAction::Change 1 79 34")
  _at(2430 0x2000)
  _at(2431 0)
  _at(2440 "or FighterAction::Change 0 58 41")
  _at(2443 0x8000)
  _at(2444 0)
  _punches(2480)
  _at(2700 "or BattleFlow::State 31")
  _at(2700 0x2000)
  _at(2701 0)
  _at(2720 again)
  set(text "16 0x2000\n17 0\n")
  foreach(k RANGE 1 ${waits})
    string(REPLACE "@1" "${k}" lines "${wait}")
    string(APPEND text "${lines}")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# A fight to its time limit meets at most some forty-five of the waits (the
# enemy's strikes and grabs, the player's punches, the exchange).
grab_react_pad(pad 80)
file(WRITE ${OUT}/grab_react.pad "${pad}")

# The pad answers the enemy's grabs and strikes, so the exchange and the win
# come on other seeds' fights too: on all of seeds 201-212 and 36 of seeds
# 2-40. On the other three the clock runs out first (the enemy breaks the
# guard and grabs the player only while down, or the punches stop landing on
# an enemy nearly out).
foreach(row "grab:1" "grab202:202" "grab203:203")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 seed)
  move_run(${name} ${OUT}/grab_react.pad 4000 SEED ${seed} --disc-file config/start_info.xml=${DISC}/config/start_info_exchange.xml)
  file(STRINGS ${OUT}/${name}.jsonl first REGEX "\"op\":\"FighterAction::Change\",\"args\":.1," LIMIT_COUNT 1)
  if(NOT first MATCHES "\"args\":.1,[0-9]+,[0-9]+,${grab_full_health},")
    message(FATAL_ERROR "the enemy does not start with the health the pad waits on (${grab_full_health}): ${first}")
  endif()

  set(c "\"op\":\"FighterAction::Change\",\"args\":.")
  file(STRINGS ${OUT}/${name}.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
  road_expect_in_order(events "the grab road's (seed ${seed})"
    "${c}1,0,6," "${c}0,0,6," "${c}1,6,79," "${c}0,6,80," "${c}0,80,0," "${c}1,79,34,"
    "${c}0,0,58," "${c}1,34,59," "${c}0,58,41," "${c}1,59,42," "${c}0,41,43," "${c}1,42,44," "${c}1,44,0,")

  # The player's wide win (result 3, the partner's): the enemy takes the blow,
  # falls into its finisher at tick 66 of its losing pose and is down on a
  # knee after the player is free; the lift takes it straight off its knee
  # in the frame the player starts it.
  move_events(${OUT}/${name}.jsonl "ActionTukamiai::Result" results)
  if(NOT results MATCHES "^[0-9]+\\|1\\|0\\|3\\|")
    message(FATAL_ERROR "the grab road's struggle did not end in the player's wide win (frame|lead|partner|result|"
                        "scores): ${results}")
  endif()
  move_finisher(${name} 1)
  move_frame_changes(${OUT}/${name}.jsonl 0 player_at)
  move_frame_changes(${OUT}/${name}.jsonl 1 enemy_at)
  move_first(enemy_at 34 * 0 up)
  move_first(player_at 0 58 0 lift)
  move_get(enemy_at ${up} up)
  move_get(player_at ${lift} lift)
  if(NOT up_to EQUAL 59 OR NOT up_frame EQUAL lift_frame OR up_frame LESS finisher_out)
    message(FATAL_ERROR "the enemy, down on a knee from frame ${finisher_out}, went ${up_from} -> ${up_to} at "
                        "frame ${up_frame}; the player's lift began at ${lift_frame}: not lifted off its knee")
  endif()

  # The health the enemy loses to the struggle's blow and to the hold strike.
  move_changes(${OUT}/${name}.jsonl 1 enemy)
  move_health_lost(enemy 79 struggle)
  move_health_lost(enemy 44 hold_strike)
  if(struggle LESS 40 OR hold_strike LESS 40)
    message(FATAL_ERROR "the struggle took ${struggle} of the enemy's health and the hold strike ${hold_strike}, "
                        "not 40 or more each")
  endif()
endforeach()

# The dash grab (config/start_info_timed_catch.xml, SRC/timed_catch_fight.pad,
# seed 1, GRAB_SEED overrides it): the enemy dashes into a grab (2 -> 7) and
# its figure plays the dash grab 0x8DC5E642 in that frame (move_run fails the
# run were it missing). A seed: the dash grab is the enemy's own choice, which
# no event of the player's fight leads to (seeds 1, 10 and 12 of 1-12 bring
# it).
if(NOT DEFINED GRAB_SEED)
  set(GRAB_SEED 1)
endif()
move_run(dash_grab ${SRC}/timed_catch_fight.pad 7000 SEED ${GRAB_SEED} CALLS Figure::SetMotion
         --disc-file config/start_info.xml=${DISC}/config/start_info_timed_catch.xml)
set(trace ${OUT}/dash_grab.jsonl)
move_frame_of(${trace} "\"op\":\"FighterAction::Change\",\"args\":.1,2,7," 0 dashed)
move_frame_of(${trace} "\"op\":\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",2378556994," 0 played) # 0x8DC5E642
if(dashed EQUAL -1 OR NOT played EQUAL dashed)
  message(FATAL_ERROR "the enemy dashed into a grab at frame ${dashed} and its figure played the dash grab at "
                      "${played}: not in the same frame")
endif()
