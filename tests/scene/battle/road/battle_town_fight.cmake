# The town's street fight played with the pad: the town opened (as
# scripts/demo) on the prepared evening in town (the player with health
# 300), a fixed seed and the town fight pad script: the player runs into the
# street's walker, who turns avenger and picks the fight (AI_000); in the
# battle (the pad waits for the fight to start) the enemy strikes first and
# the player dashes at it and punches, both fighters land blows, the player
# wins by knockout before time up and, once the result screen is up, taps
# through it, the town is entered again and the player's written-back
# health is below what it started with.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_town_fight.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_town_fight.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(trace ${OUT}/town_fight.jsonl)
# The health the prepared game starts with, as the town writes it back
# after one quiet frame.
road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 1 --load ${DISC}/prepared/evening_in_town.sav
         --records-out ${OUT}/town_fight_start.json)
road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 2730 --seed 1
         --load ${DISC}/prepared/evening_in_town.sav --pad ${SRC}/town_fight.pad --trace-events ${trace}
         --records-out ${OUT}/town_fight.json)
road_expect_motions_found(${trace})
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4000 0 0\nscene 1 \\(city\\) args 0 0 0\n")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()
file(STRINGS ${trace} hits REGEX "\"op\":\"ActionAttack::StrikeHit\"")
if(NOT hits MATCHES "\"args\":\\[0,1," OR NOT hits MATCHES "\"args\":\\[1,0,")
  message(FATAL_ERROR "the player and the street enemy did not both land blows:\n${hits}")
endif()
file(STRINGS ${trace} events REGEX "\"op\":\"(BattleFlow::Result|CityState::Enter)\"")
road_expect_in_order(events "the town fight's"
  "\"op\":\"CityState::Enter\""
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\"")
file(READ ${OUT}/town_fight_start.json start)
file(READ ${OUT}/town_fight.json after)
string(JSON health_before GET "${start}" PlayerData health)
# The records leave out words that are 0: a missing health is 0.
string(JSON health_after ERROR_VARIABLE missing GET "${after}" PlayerData health)
if(missing)
  set(health_after 0)
endif()
if(NOT health_before GREATER 0 OR NOT health_after LESS health_before)
  message(FATAL_ERROR "the player's written-back health is ${health_after}, not below its start (${health_before})")
endif()
