# A wall slam that stuns (config/start_info_wall.xml, SRC/wall_fight.pad,
# seed FIGHT_SEED, 1 when not given): the player's charged kicks, landed at
# a slant to the wall behind the enemy, knock it down and fling it into
# the wall at a slant (neither head on, which leans it against the wall,
# nor glancing). Such a slam ends, by an even chance, in a slide down the
# wall (28) or in a stun against it (29); the kicks go on slamming the
# enemy into the wall until one stuns it: 27 -> 29 while it still has
# health. The fight goes on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 1)
endif()
set(name wall_dizzy_${FIGHT_SEED})
move_run(${name} ${SRC}/wall_fight.pad 5000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_wall.xml)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/${name}.jsonl stunned REGEX "${c}1,27,29,")
if(NOT stunned)
  message(FATAL_ERROR "${name}: the enemy was never slammed into the wall and stunned (27 -> 29)")
endif()
list(GET stunned 0 stunned)
string(JSON health GET "${stunned}" args 3)
if(NOT health GREATER 0)
  message(FATAL_ERROR "${name}: the enemy was out when the wall stunned it: ${stunned}")
endif()
