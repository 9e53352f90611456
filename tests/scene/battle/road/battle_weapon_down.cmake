# The weapon down strike (config/start_info_weapon_down.xml,
# SRC/weapon_down_fight.pad, seed FIGHT_SEED, 1 when not given): the fight
# opens with the enemy lying (battle 11010's set-up, 0 -> 33). The player
# picks up the weapon lying by its start (3, then 61) and, with the enemy
# still down, strikes with it: the armed down strike (65). It lands on the
# lying enemy, which is hit while lying (33 -> 31) and loses health, and
# the blow wears the weapon (type 2, 400 -> 300). The fight goes on to the
# player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 1)
endif()
set(name weapon_down_${FIGHT_SEED})
move_run(${name} ${SRC}/weapon_down_fight.pad 4000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_weapon_down.xml)
set(trace ${OUT}/${name}.jsonl)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${trace} events REGEX "\"op\":\"(FighterAction::Change|BattleWeapon::Wear)\"")
road_expect_in_order(events "the weapon down strike road's"
  "${c}1,0,33," "${c}0,3,61," "${c}0,0,65," "\"op\":\"BattleWeapon::Wear\",\"args\":.2,0,300." "${c}1,33,31,")

# The blow of the down strike itself: it lands while the player is still in
# 65, on the enemy lying since the opening, and takes its health.
move_frame_of(${trace} "${c}0,0,65," 0 struck)
move_frame_of(${trace} "${c}0,65," ${struck} left)
move_frame_of(${trace} "${c}1,33,31," ${struck} hit)
move_frame_of(${trace} "${c}1,[0-9]+,38," 0 rose)
if(hit EQUAL -1 OR left EQUAL -1 OR hit GREATER left OR NOT rose GREATER hit)
  message(FATAL_ERROR "the down strike of frame ${struck} (left at ${left}) did not land on the lying enemy: "
                      "hit while lying at ${hit}, first up at ${rose}")
endif()
file(STRINGS ${trace} landed REGEX "\"frame\":${hit},${c}1,33,31,")
list(GET landed 0 landed)
string(JSON health GET "${landed}" args 3)
if(NOT health LESS 600)
  message(FATAL_ERROR "the enemy kept ${health} of its 600 health under the down strike")
endif()
