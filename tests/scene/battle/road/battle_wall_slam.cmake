# A wall slam at a slant (config/start_info_wall.xml, SRC/wall_fight.pad,
# seed FIGHT_SEED): the player's charged kicks, landed at a slant to the
# wall behind the enemy, knock it down and fling it into the wall at a
# slant (neither head on, which leans it against the wall, nor glancing).
# Such a slam ends, by an even chance, in a slide down the wall (28) or in
# a stun against it (29): the first slam of the fight is the one of the
# two SLAM names, taken by the enemy while it still has health. The fight
# goes on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
road_require(battle_wall_slam FIGHT_SEED SLAM)
set(name wall_slam_${FIGHT_SEED})
move_run(${name} ${SRC}/wall_fight.pad 5000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_wall.xml)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/${name}.jsonl slams REGEX "${c}1,27,(28|29|30|36),")
if(NOT slams)
  message(FATAL_ERROR "${name}: the knocked-down enemy never met the wall")
endif()
list(GET slams 0 slam)
if(NOT slam MATCHES "${c}1,27,${SLAM},")
  message(FATAL_ERROR "${name}: the first slam into the wall was not ${SLAM}: ${slam}")
endif()
string(JSON health GET "${slam}" args 3)
if(NOT health GREATER 0)
  message(FATAL_ERROR "${name}: the enemy was out when it met the wall: ${slam}")
endif()
