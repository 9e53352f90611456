# Holds and throws (config/start_info_moves.xml, SRC/hold_fight.pad): the
# player's charged kick drops the enemy to a knee (26, then 34); CIRCLE at
# the kneeling enemy lifts it into a hold (58/59, then 41/42); SQUARE in the
# hold is the hold strike (43/44), which takes the enemy's health. At the
# next drop the lift and CIRCLE with the stick throw the held enemy (47/48):
# it is flung (25) and gets up striking (40). The fight goes on to the
# player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(hold ${SRC}/hold_fight.pad 6000 --disc-file config/start_info.xml=${DISC}/config/start_info_moves.xml)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/hold.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
road_expect_in_order(events "the hold road's"
  "${c}1,26,34," "${c}0,0,58," "${c}1,34,59," "${c}0,58,41," "${c}1,59,42," "${c}0,41,43," "${c}1,42,44,"
  "${c}1,44,0,"
  "${c}1,26,34," "${c}0,0,58," "${c}1,34,59," "${c}0,58,41," "${c}1,59,42," "${c}0,41,47," "${c}1,42,48,"
  "${c}1,48,25," "${c}1,25,40,")

move_changes(${OUT}/hold.jsonl 1 enemy)
move_health_lost(enemy 44 damage)
if(damage LESS 40)
  message(FATAL_ERROR "the hold strike took ${damage} health, not 40 or more")
endif()

# With a special fighter in the battle (the enemy, fighter 2201) the lifts
# from the front play the special fighters' raise-ups, the lifter's
# (0x46E6D31E) and the lifted's (0x46E6D31D), both found on the disc, and
# still lead into the hold.
file(READ ${DISC}/config/start_info_moves.xml moves)
string(REPLACE "<fighter_id>101 2001 0 0</fighter_id>" "<fighter_id>101 2201 0 0</fighter_id>" special "${moves}")
file(WRITE ${OUT}/start_info_special.xml "${special}")
move_run(hold_special ${SRC}/hold_fight.pad 6000 CALLS MotionLibrary::Find
         --disc-file config/start_info.xml=${OUT}/start_info_special.xml)
set(f "\"op\":\"MotionLibrary::Find\",\"args\":.\"#[0-9]+\",")
road_trace_lines(events ${OUT}/hold_special.jsonl "\"op\":\"(FighterAction::Change|MotionLibrary::Find)\"")
road_expect_in_order(events "the special fighter's hold road's"
  "${c}0,0,58," "${c}1,34,59," "${f}1189532446," "${f}1189532445," "${c}0,58,41," "${c}1,59,42,")
