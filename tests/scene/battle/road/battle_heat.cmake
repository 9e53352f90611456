# A heat action from the gauge (config/start_info_moves.xml, SRC/
# heat_fight.pad): the player's charged kicks drop the enemy to a knee
# (26, then 34 kneeling, which it leaves with its get-up strike 14) and fill
# the gauge; at a kneeling enemy with the gauge past its first level the
# grab lifts it into a hold (58/59, then 41/42) and CROSS starts the heat
# action (51/52): its camera motion plays, the victim takes the blow and
# loses its heat, the gauge pays the move's cost, and the play records
# keep the move. Both motions end in one frame, the attacker's first: its
# end releases the pair, and the victim still ends its own part, put down
# at its end place with its body scale back. The fight goes on to the
# player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(heat ${SRC}/heat_fight.pad 4000 SEED 16 CALLS Camera::SetMotion,Figure::SetFlagA,Figure::SetPosition,Figure::SetScale
         --disc-file config/start_info.xml=${DISC}/config/start_info_moves.xml)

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

# Each is put down at its own end place of the stage's set-up table as its
# part ends (1, the attacker's: 4 units toward -z of where the move played;
# 2, the victim's: 4 toward +z; the stage keeps the two apart) and gets its
# own body scale back (squeezed for the move): the victim too, whose part
# ends in the frame in which the attacker's end released the pair. The
# models' flag A is cleared attacker first.
list(GET cleared 0 attacker_model)
list(GET cleared 1 victim_model)
move_frame_changes(${OUT}/heat.jsonl 0 player_frames)
move_frame_changes(${OUT}/heat.jsonl 1 enemy_frames)
move_first(player_frames 51 * 0 at)
move_get(player_frames ${at} attacker_end)
move_first(enemy_frames 52 * 0 at)
move_get(enemy_frames ${at} victim_end)
math(EXPR before "${camera_frame} - 1")
set(num "(-?[0-9.e+-]+)")
foreach(role attacker victim)
  set(model ${${role}_model})
  set(end ${${role}_end_frame})
  file(STRINGS ${OUT}/heat.jsonl lines
       REGEX "\"frame\":(${before}|${end}),\"op\":\"Figure::Set(Scale|Position)\",\"args\":.\"${model}\"")
  set(scale_before)
  set(scale_end)
  set(z_end)
  foreach(line ${lines})
    if(line MATCHES "\"frame\":([0-9]+),.*SetScale.*\",${num},")
      if(CMAKE_MATCH_1 EQUAL before)
        set(scale_before ${CMAKE_MATCH_2})
      else()
        set(scale_end ${CMAKE_MATCH_2})
      endif()
    elseif(line MATCHES "\"frame\":${end},.*SetPosition.*\",${num},${num},${num}.")
      set(z_end ${CMAKE_MATCH_3})
    endif()
  endforeach()
  if(scale_before STREQUAL "" OR z_end STREQUAL "")
    message(FATAL_ERROR "the ${role}'s model ${model} was not posed in frame ${before} or ${end}: ${lines}")
  endif()
  if(NOT scale_end STREQUAL scale_before)
    message(FATAL_ERROR "the ${role}'s model ended its part (frame ${end}) at scale ${scale_end}, not its own "
                        "${scale_before}")
  endif()
  string(REGEX REPLACE "\\..*" "" z "${z_end}")
  if((role STREQUAL "attacker" AND z GREATER -3) OR (role STREQUAL "victim" AND z LESS 3))
    message(FATAL_ERROR "the ${role}'s model ended its part (frame ${end}) at z ${z_end}, not at its end place "
                        "(attacker toward -z, victim toward +z)")
  endif()
endforeach()
