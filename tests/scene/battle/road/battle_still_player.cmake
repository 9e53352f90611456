# The street fight of config/start_info.xml against a player who never
# touches the pad: the computer grappler (AI_035) takes up a weapon lying on
# the stage (3 -> 61) and its swings (63, 64) land on the player, who stands
# where the fight put it. On each seed a blow lands while the enemy is in a
# swing, the enemy's side wins, and the health the fight writes back is
# below the player's health at the start.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P battle_still_player.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_still_player.cmake HOSTCORE DISC OUT)
# The player's health as the fight starts (a run cut after its first frame).
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 1 --records-out ${OUT}/still_start.json)
file(READ ${OUT}/still_start.json start)
string(JSON before GET "${start}" PlayerData health)
foreach(seed 1 3 5)
  set(trace ${OUT}/still_${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 3400 --verbose --seed ${seed} --trace-events ${trace}
           --records-out ${OUT}/still_${seed}.json)
  road_expect_motions_found(${trace})
  if(NOT console MATCHES "battle: the enemy side won by (knockout|time up)")
    message(FATAL_ERROR "seed ${seed}: the enemy did not win against a player who stands still:\n${console}")
  endif()
  road_trace_lines(lines ${trace} "\"op\":\"(FighterAction::Change|ActionAttack::ApplyDamage)\",\"args\":\\[1,")
  road_pick(changes lines "Change")
  if(NOT changes MATCHES "\"args\":\\[1,3,61,")
    message(FATAL_ERROR "seed ${seed}: the enemy never took up a weapon:\n${changes}")
  endif()
  # The enemy's action when each of its blows lands on the player (slot 0).
  set(action "")
  set(swing_blows 0)
  foreach(line ${lines})
    if(line MATCHES "Change\",\"args\":\\[1,[0-9]+,([0-9]+),")
      set(action ${CMAKE_MATCH_1})
    elseif(line MATCHES "ApplyDamage\",\"args\":\\[1,0," AND action MATCHES "^6[34]$")
      math(EXPR swing_blows "${swing_blows} + 1")
    endif()
  endforeach()
  if(swing_blows EQUAL 0)
    message(FATAL_ERROR "seed ${seed}: no swing of the enemy's weapon landed on the player:\n${lines}")
  endif()
  file(READ ${OUT}/still_${seed}.json after)
  # The records leave out words that are 0: a missing health is 0.
  string(JSON health ERROR_VARIABLE missing GET "${after}" PlayerData health)
  if(missing)
    set(health 0)
  endif()
  if(NOT before GREATER 0 OR NOT health LESS before)
    message(FATAL_ERROR "seed ${seed}: the player's written-back health is ${health}, not below its start (${before})")
  endif()
  message(STATUS "seed ${seed}: ${swing_blows} swing blows landed; the player's health ${before} -> ${health}")
endforeach()
