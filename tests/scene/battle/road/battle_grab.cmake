# Grabs from standing (config/start_info_exchange.xml, SRC/grab_fight.pad):
# the grabbing hand reaches a step out. The enemy grabs and the player grabs
# back: the grabs meet and the two lock in the struggle (the enemy leading,
# 79, the player 80), which the player's mashing wins by a wide margin
# against an enemy that does not mash. The winner's blow takes the enemy's
# health and the enemy falls into its finisher, down to a knee (34), while
# the player is already free; the player lifts it off its knee (58/59) into
# a hold (41/42), and the hold strike (43/44) takes its health again. The
# fight goes on to the player's knockout win, on seed 1 and on seed 202.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
# The pad answers every grab of the enemy's, so the exchange plays the same
# way on another seed's fight (10 of seeds 201-212 bring it; on 203 and 205
# every grab of the enemy's comes while the player is down).
foreach(row "grab:1" "grab202:202")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 seed)
  move_run(${name} ${SRC}/grab_fight.pad 4000 SEED ${seed} --disc-file config/start_info.xml=${DISC}/config/start_info_exchange.xml)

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

  # The health the enemy loses in a pair of its changes: into `to`, and the
  # one after it.
  move_changes(${OUT}/${name}.jsonl 1 enemy)
  function(enemy_loss to out_var)
    move_find(enemy ${to} at)
    move_field(enemy ${at} 2 before)
    math(EXPR next "${at} + 1")
    move_field(enemy ${next} 2 after)
    string(REGEX REPLACE "\\..*" "" before "${before}")
    string(REGEX REPLACE "\\..*" "" after "${after}")
    math(EXPR loss "${before} - ${after}")
    set(${out_var} ${loss} PARENT_SCOPE)
  endfunction()
  enemy_loss(79 struggle)
  enemy_loss(44 hold_strike)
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
