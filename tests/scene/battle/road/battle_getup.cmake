# Kneeling, lying and getting up (config/start_info_moves.xml,
# SRC/getup_fight.pad): the player's charged kick drops the enemy to a knee
# (26, then 34); a second one strikes it kneeling and knocks it down (27),
# taking its health; it lies (33) until its recovery time runs out and gets
# up (38) to walk again (0). The fight goes on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(getup ${SRC}/getup_fight.pad 4000 SEED 16 --disc-file config/start_info.xml=${DISC}/config/start_info_moves.xml)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/getup.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
road_expect_in_order(events "the get-up road's"
  "${c}1,26,34," "${c}1,34,27," "${c}1,27,33," "${c}1,33,38," "${c}1,38,0,")

move_changes(${OUT}/getup.jsonl 1 enemy)
move_find(enemy 34 kneel)
move_field(enemy ${kneel} 2 before)
math(EXPR down "${kneel} + 1")
move_field(enemy ${down} 1 id)
move_field(enemy ${down} 2 after)
string(REGEX REPLACE "\\..*" "" before "${before}")
string(REGEX REPLACE "\\..*" "" after "${after}")
if(NOT id EQUAL 27 OR NOT after LESS before)
  message(FATAL_ERROR "the blow on the kneeling enemy (${before} health) led to ${id} with ${after} health")
endif()
