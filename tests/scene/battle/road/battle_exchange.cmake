# The fist-fight exchange (config/start_info_exchange.xml: both fighters'
# blows reach a step out). The player's punch meets the enemy's strike and
# the two go into the exchange (89 leading, 90 following). Pressing each
# round's button ahead of the enemy (SRC/exchange_won.pad) wins every round
# and the exchange: the enemy is knocked down by the final blow, which the
# mashed rush makes heavier, and the battle statistics count the exchange
# won. Pressing nothing (SRC/exchange_lost.pad) loses every round to the
# enemy, who presses in time, and the player goes down under the final blow
# (27). Later in that fight a blow slams the player into a wall to lean
# there (27 -> 36) with the lean's own motions, and the enemy's next blow
# strikes the leaning player down (36 -> 27). Both fights go on to the
# player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
# The lost fight runs at seed 59. Its pad meets the enemy's strike on the
# AI's decision, but the final blow leaves the player down in the open (its
# strikes' steps in took it away from the walls): the lean comes from a
# later blow, and seed 59 is one whose fight slams the player into a wall.
set(seed_won 1)
set(seed_lost 59)
foreach(run won lost)
  move_run(exchange_${run} ${SRC}/exchange_${run}.pad 4000 SEED ${seed_${run}} CALLS MotionLibrary::Find,Figure::SetMotion
           --disc-file config/start_info.xml=${DISC}/config/start_info_exchange.xml)
  file(STRINGS ${OUT}/exchange_${run}.jsonl events REGEX "\"op\":\"FighterAction::Change\"")
  road_expect_in_order(events "the ${run} exchange's" "${c}0,0,8," "${c}0,8,89," "${c}1,9,90,")

  # Every round's verdict: leader slot, both result bits, meters and health.
  file(STRINGS ${OUT}/exchange_${run}.jsonl verdicts REGEX "\"op\":\"ActionNaguriai::Verdict\"")
  set(results)
  foreach(v ${verdicts})
    string(REGEX MATCH "\"args\":.0,([0-9]+),([0-9]+),[-0-9.e]+,[-0-9.e]+,([-0-9.e]+),([-0-9.e]+)" m "${v}")
    if(NOT m)
      message(FATAL_ERROR "the ${run} exchange's verdict is not the player's as leader: ${v}")
    endif()
    list(APPEND results ${CMAKE_MATCH_1})
    set(player_health ${CMAKE_MATCH_3})
    set(enemy_health ${CMAKE_MATCH_4})
  endforeach()
  set(results_${run} "${results}")
  string(REGEX REPLACE "\\..*" "" last_player_${run} "${player_health}")
  string(REGEX REPLACE "\\..*" "" last_enemy_${run} "${enemy_health}")

  move_changes(${OUT}/exchange_${run}.jsonl 0 player)
  move_changes(${OUT}/exchange_${run}.jsonl 1 enemy)
  # Where each side goes when the exchange lets it go, with its health then.
  foreach(pair "player;89" "enemy;90")
    list(GET pair 0 side)
    list(GET pair 1 id)
    move_find(${side} ${id} at)
    math(EXPR at "${at} + 1")
    move_field(${side} ${at} 1 ${side}_after_${run})
    move_field(${side} ${at} 2 health)
    string(REGEX REPLACE "\\..*" "" ${side}_health_${run} "${health}")
  endforeach()

  file(READ ${OUT}/exchange_${run}.json records)
  # The exchanges won: the battle statistics' slot 27 (the high half of the
  # play records' word 108; a word of 0 is not listed).
  string(JSON stats ERROR_VARIABLE none GET "${records}" PlayRecords words 108)
  if(NOT stats MATCHES "^[0-9]+$")
    set(stats 0)
  endif()
  math(EXPR won_${run} "(${stats} >> 16) & 65535")
endforeach()

# Won: three rounds won, then the fourth won and the exchange over (0x1 |
# 0x20); the enemy goes down (27) under the final blow, the player back to
# walking; the exchange counts as won.
if(NOT results_won STREQUAL "1;1;1;33" OR NOT enemy_after_won EQUAL 27 OR NOT player_after_won EQUAL 0
   OR NOT won_won EQUAL 1)
  message(FATAL_ERROR "the exchange was not won: verdicts ${results_won}, the enemy then in ${enemy_after_won}, "
                      "the player in ${player_after_won}, exchanges won ${won_won}")
endif()
# A plain final blow takes 80 here; each update of mashing adds 5 %.
math(EXPR final_won "${last_enemy_won} - ${enemy_health_won}")
if(final_won LESS 200)
  message(FATAL_ERROR "the mashed final blow took ${final_won} health (${last_enemy_won} to ${enemy_health_won}), "
                      "not 200 or more")
endif()

# Lost: every round lost (0x2), the fourth ending the exchange; the player
# goes down under the final blow and the enemy walks away unhurt by it.
if(NOT results_lost STREQUAL "2;2;2;34" OR NOT player_after_lost EQUAL 27 OR NOT enemy_after_lost EQUAL 0
   OR NOT won_lost EQUAL 0)
  message(FATAL_ERROR "the exchange was not lost: verdicts ${results_lost}, the player then in ${player_after_lost}, "
                      "the enemy in ${enemy_after_lost}, exchanges won ${won_lost}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/LeanRun.cmake)
lean_run(${OUT}/exchange_lost.jsonl 0 27 1000 STRUCK)
math(EXPR final_lost "${last_player_lost} - ${player_health_lost}")
if(final_lost LESS 40 OR NOT enemy_health_lost EQUAL last_enemy_lost)
  message(FATAL_ERROR "the lost exchange's final blow took ${final_lost} of the player's health "
                      "(${last_player_lost} to ${player_health_lost}) and left the enemy ${enemy_health_lost} "
                      "of ${last_enemy_lost}")
endif()
