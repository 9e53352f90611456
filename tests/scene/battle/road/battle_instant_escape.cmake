# The instant escape (config/start_info_exchange.xml, SRC/escape_fight.pad):
# the enemy grabs the standing player into a hold (41/42). With the skill
# among the player's free skills (prepared/instant_escape.sav) a single
# CROSS slips the hold: the player's escape ends it (42 to 0, the holder
# 41 to 0) before any hold strike, and the fight goes on to the player's
# knockout win (seed 4: the fight after the first hold is the luck's; the
# pad slips the holds whenever they come). Without the skill the same single
# press does not free the player, and the holder's strike follows (41/42 to
# 43/44).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(escape ${SRC}/escape_fight.pad 5000 SEED 4 --disc-file config/start_info.xml=${DISC}/config/start_info_exchange.xml
         --load ${DISC}/prepared/instant_escape.sav)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/escape.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
road_expect_in_order(events "the instant-escape road's" "${c}1,6,41," "${c}0,0,42," "${c}1,41,0," "${c}0,42,0,")
foreach(line ${events})
  if(line MATCHES "${c}[01],4[1-2],4[3-4],")
    message(FATAL_ERROR "a hold strike came before the knockout although the player slips every hold: ${line}")
  endif()
endforeach()

# The same press without the skill, up to the hold's strike.
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1200 --seed 1 --pad ${SRC}/escape_fight.pad
         --disc-file config/start_info.xml=${DISC}/config/start_info_exchange.xml --trace-events ${OUT}/escape_none.jsonl)
road_expect_motions_found(${OUT}/escape_none.jsonl)
file(STRINGS ${OUT}/escape_none.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
road_expect_in_order(events "the hold without the skill" "${c}1,6,41," "${c}0,0,42," "${c}1,41,43," "${c}0,42,44,")
