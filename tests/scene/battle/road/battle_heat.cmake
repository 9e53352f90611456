# A heat action from the gauge (config/start_info_moves.xml, SRC/
# heat_fight.pad): the player's charged kicks drop the enemy to a knee
# (26, then 34 kneeling, which it leaves with its get-up strike 14) and fill
# the gauge; at a kneeling enemy with the gauge past its first level the
# grab lifts it into a hold (58/59, then 41/42) and CROSS starts the heat
# action (51/52): its camera motion plays, the victim takes the blow and
# loses its heat, the gauge pays the move's cost, and the play records
# keep the move. The fight goes on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(heat ${SRC}/heat_fight.pad 4000 SEED 16 CALLS Camera::SetMotion,Figure::SetFlagA --disc-file config/start_info.xml=${DISC}/config/start_info_moves.xml)

# heat_00002_00 and heat_00002_02: the trained heat set's first heat action
# and its camera motion.
set(heat_key 2760718335)
set(camera_key 2794273573)
file(STRINGS ${OUT}/heat.jsonl events REGEX "\"op\":\"(FighterAction::Change|Camera::SetMotion)\"")
# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
road_expect_in_order(events "the heat road's"
  "${c}1,[0-9]+,26," "${c}1,26,34," "${c}1,34,14,"
  "${c}1,26,34," "${c}0,0,58," "${c}1,34,59," "${c}0,58,41," "${c}1,59,42,"
  "${c}0,41,51," "${c}1,42,52," "\"Camera::SetMotion\",\"args\":.\"#[0-9]+\",${camera_key}."
  "${c}0,51,0," "${c}1,52,")

move_changes(${OUT}/heat.jsonl 0 player)
move_changes(${OUT}/heat.jsonl 1 enemy)
move_find(player 51 at)
move_field(player ${at} 3 heat_before)
math(EXPR later "${at} + 2")
move_field(player ${later} 3 heat_after)
move_find(enemy 52 at)
move_field(enemy ${at} 2 health_before)
move_field(enemy ${at} 3 enemy_heat_before)
math(EXPR end "${at} + 1")
move_field(enemy ${end} 2 health_after)
move_field(enemy ${end} 3 enemy_heat_after)
foreach(v heat_before heat_after health_before health_after enemy_heat_before enemy_heat_after)
  string(REGEX REPLACE "\\..*" "" ${v} "${${v}}")
endforeach()
if(heat_before LESS 300)
  message(FATAL_ERROR "the heat action started with ${heat_before} heat, below the first level (300)")
endif()
# The move costs 300; walking regains a little before the next move.
math(EXPR paid "${heat_before} - ${heat_after}")
if(paid LESS 280 OR paid GREATER 300)
  message(FATAL_ERROR "the heat action cost ${paid} heat (${heat_before} to ${heat_after}), not about 300")
endif()
math(EXPR damage "${health_before} - ${health_after}")
if(damage LESS 50)
  message(FATAL_ERROR "the heat action took ${damage} health (${health_before} to ${health_after})")
endif()
if(NOT enemy_heat_after EQUAL 0 OR enemy_heat_before EQUAL 0)
  message(FATAL_ERROR "the victim's heat went from ${enemy_heat_before} to ${enemy_heat_after}, not to 0")
endif()
# The play records keep the player's heat action (battle block word 180).
file(READ ${OUT}/heat.json records)
string(JSON kept GET "${records}" PlayRecords words 180)
if(NOT kept EQUAL heat_key)
  message(FATAL_ERROR "the play records keep ${kept}, not the heat action ${heat_key}")
endif()

# The heat action's two fighters play it with their models' flag A cleared
# (in the frame its camera motion starts) and get it back as it ends.
file(STRINGS ${OUT}/heat.jsonl flags REGEX "\"op\":\"(Figure::SetFlagA|Camera::SetMotion)\"")
set(camera_frame -1)
set(cleared)
set(restored)
foreach(line ${flags})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "Camera::SetMotion\",\"args\":.\"#[0-9]+\",${camera_key}.")
    set(camera_frame ${frame})
  elseif(line MATCHES "SetFlagA\",\"args\":.\"(#[0-9]+)\",0.")
    if(NOT frame EQUAL camera_frame)
      message(FATAL_ERROR "a model's flag A was cleared at frame ${frame}, not as the heat camera started (${camera_frame})")
    endif()
    list(APPEND cleared ${CMAKE_MATCH_1})
  elseif(line MATCHES "SetFlagA\",\"args\":.\"(#[0-9]+)\",1.")
    list(APPEND restored ${CMAKE_MATCH_1})
  endif()
endforeach()
list(LENGTH cleared n)
if(NOT n EQUAL 2 OR NOT cleared STREQUAL restored)
  message(FATAL_ERROR "flag A cleared on '${cleared}' and set again on '${restored}': not the heat action's two models, "
                      "both restored")
endif()
