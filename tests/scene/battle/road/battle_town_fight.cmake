# The town's street fight played with the street-fight pad: the town opened
# (as scripts/demo) on the prepared evening in town (the player with health
# 300) and the town pad (PADS/town.pad, StreetFightPad.cmake): the player
# runs into the street's walker, who turns avenger and picks the fight
# (AI_035, the grappler that goes for the stage's weapons); in the battle
# the pad reacts to the fight. On each seed the walker picks up a weapon
# (its guard changes to the pick-up, 3 -> 61) and swings it (63, 64 or 66),
# both fighters land blows, the player wins by knockout before time up and,
# once the result screen is up, taps through it, the town is entered again
# and the player's written-back health is below what it started with.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPADS=<dir> -P battle_town_fight.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PADS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_town_fight.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
# The health the prepared game starts with, as the town writes it back
# after one quiet frame.
road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 1 --load ${DISC}/prepared/evening_in_town.sav
         --records-out ${OUT}/town_fight_start.json)
file(READ ${OUT}/town_fight_start.json start)
string(JSON health_before GET "${start}" PlayerData health)
foreach(seed 2 3 4)
  set(trace ${OUT}/town_fight_${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 2730 --seed ${seed}
           --load ${DISC}/prepared/evening_in_town.sav --pad ${PADS}/town.pad --trace-events ${trace}
           --records-out ${OUT}/town_fight_${seed}.json)
  road_expect_motions_found(${trace})
  if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4000 0 0\nscene 1 \\(city\\) args 0 0 0\n")
    message(FATAL_ERROR "seed ${seed}: the road did not lead from the town to the battle and back:\n${out}")
  endif()
  file(STRINGS ${trace} hits REGEX "\"op\":\"ActionAttack::StrikeHit\"")
  if(NOT hits MATCHES "\"args\":\\[0,1," OR NOT hits MATCHES "\"args\":\\[1,0,")
    message(FATAL_ERROR "seed ${seed}: the player and the street enemy did not both land blows:\n${hits}")
  endif()
  file(STRINGS ${trace} events REGEX "\"op\":\"(BattleFlow::Result|CityState::Enter)\"")
  road_expect_in_order(events "seed ${seed}: the town fight's"
    "\"op\":\"CityState::Enter\""
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"CityState::Enter\"")
  file(STRINGS ${trace} changes REGEX "\"op\":\"FighterAction::Change\",\"args\":\\[1,")
  if(NOT changes MATCHES "\"args\":\\[1,3,61," OR NOT changes MATCHES "\"args\":\\[1,[0-9]+,6[346],")
    message(FATAL_ERROR "seed ${seed}: the walker did not pick up a weapon and swing it:\n${changes}")
  endif()
  file(READ ${OUT}/town_fight_${seed}.json after)
  # The records leave out words that are 0: a missing health is 0.
  string(JSON health_after ERROR_VARIABLE missing GET "${after}" PlayerData health)
  if(missing)
    set(health_after 0)
  endif()
  if(NOT health_before GREATER 0 OR NOT health_after LESS health_before)
    message(FATAL_ERROR "seed ${seed}: the player's written-back health is ${health_after}, not below its start "
                        "(${health_before})")
  endif()
endforeach()
