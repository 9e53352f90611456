# Grabs from standing (config/start_info_exchange.xml, SRC/grab_fight.pad):
# the grabbing hand reaches a step out. The player grabs as the enemy grabs:
# the grabs meet and the two lock in the struggle (79 leading, 80), which the
# player's mashing wins, and the winner's blow takes the enemy's health. The
# winning pose outlasts the losing one: the enemy is free first and acts
# while the player, still in its pose, cannot be struck.
# Later the player grabs the enemy where it stands (walking, 0) into a hold
# (41/42), and the hold strike (43/44) takes its health again. The fight goes
# on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(grab ${SRC}/grab_fight.pad 4000 --disc-file config/start_info.xml=${DISC}/config/start_info_exchange.xml)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/grab.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
road_expect_in_order(events "the grab road's"
  "${c}0,0,6," "${c}1,0,6," "${c}0,6,79," "${c}1,6,80," "${c}1,80,0," "${c}0,79,0,"
  "${c}0,0,6," "${c}0,6,41," "${c}1,0,42," "${c}0,41,43," "${c}1,42,44," "${c}1,44,0,")

# The winning pose runs 90 ticks, the losing one 60: the player leaves 79
# 15 frames (two ticks each) after the enemy leaves 80. In between the
# enemy already acts, and the player, held in its pose out of reach of
# strikes, keeps its health.
move_frame_changes(${OUT}/grab.jsonl 0 player_at)
move_frame_changes(${OUT}/grab.jsonl 1 enemy_at)
move_first(player_at 6 79 0 locked)
move_first(player_at 79 0 0 won)
move_first(enemy_at 80 0 0 lost)
move_get(player_at ${locked} lock)
move_get(player_at ${won} win)
move_get(enemy_at ${lost} loss)
math(EXPR outlasted "${win_frame} - ${loss_frame}")
math(EXPR next "${lost} + 1")
move_get(enemy_at ${next} free)
if(NOT outlasted EQUAL 15 OR NOT free_frame LESS win_frame OR NOT win_health EQUAL lock_health)
  message(FATAL_ERROR "the enemy left its losing pose at frame ${loss_frame} and then went ${free_from} -> "
                      "${free_to} at ${free_frame}; the player left its winning pose at ${win_frame} with "
                      "${win_health} health of ${lock_health}: not a winner held 15 frames longer, unhurt")
endif()

# The health the enemy loses in a pair of its changes: into `to`, and the
# one after it.
move_changes(${OUT}/grab.jsonl 1 enemy)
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
enemy_loss(80 struggle)
enemy_loss(44 hold_strike)
if(struggle LESS 40 OR hold_strike LESS 40)
  message(FATAL_ERROR "the struggle took ${struggle} of the enemy's health and the hold strike ${hold_strike}, "
                      "not 40 or more each")
endif()
