# The difficulty scales the enemy side's gauges (prepared/third_defeat.sav:
# a game at the hard level, 2; the two computer fighters of
# config/start_info_ai_duel.xml read as the start file; the watching player
# only skips the intro): the sample table's hard row gives the enemy side
# 1.2 x its health and 1.2 x each stamina loss. The boxer in 2P (375 in the
# start file) starts with 450, the brawler in 1P with its own 300; each
# stamina drain the boxer takes before it is first struck loses 1.2 x what
# it asks (its unhurt body adds nothing), the brawler's exactly what it
# asks. The same holds on other seeds, whoever wins (seed 2).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_difficulty HOSTCORE DISC OUT SRC)

foreach(seed 104 2)
  set(trace ${OUT}/difficulty${seed}.jsonl)
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 7000 --verbose --seed ${seed} --pad ${SRC}/watch_fight.pad
           --load ${DISC}/prepared/third_defeat.sav
           --disc-file config/start_info.xml=${DISC}/config/start_info_ai_duel.xml --trace-events ${trace})
  if(NOT console MATCHES "battle: the (player's|enemy) side won by knockout")
    message(FATAL_ERROR "seed ${seed}: the fight did not end in a knockout:\n${console}")
  endif()
  road_trace_lines(lines ${trace} "\"op\":\"(FighterAction::Change|FighterStamina::Drain|ActionAttack::StrikeHit)\"")

  # The first action change of each fighter carries its starting health.
  foreach(slot 0 1)
    road_pick(changes lines "\"FighterAction::Change\",\"args\":.${slot},")
    list(GET changes 0 first)
    string(JSON health GET "${first}" args 3)
    string(REGEX REPLACE "\\..*" "" health "${health}")
    list(APPEND healths ${health})
  endforeach()
  if(NOT healths STREQUAL "300;450")
    message(FATAL_ERROR "seed ${seed}: the fighters started with ${healths} health, not 300 and 450 (375 x 1.2)")
  endif()
  set(healths)

  # Drains before the fighter was first struck: loss / asked in thousandths.
  foreach(slot 0 1)
    set(checked 0)
    foreach(line ${lines})
      if(line MATCHES "\"ActionAttack::StrikeHit\",\"args\":.[0-9]+,${slot},")
        break()
      endif()
      if(NOT line MATCHES "\"FighterStamina::Drain\",\"args\":.${slot},([0-9]+),([0-9]+).")
        continue()
      endif()
      set(asked ${CMAKE_MATCH_1})
      set(lost ${CMAKE_MATCH_2})
      if(asked EQUAL 0)
        continue()
      endif()
      math(EXPR share "(${lost} * 1000 + ${asked} / 2) / ${asked}")
      set(want 1000)
      if(slot EQUAL 1)
        set(want 1200)
      endif()
      math(EXPR off "${share} - ${want}")
      if(off LESS -1 OR off GREATER 1)
        message(FATAL_ERROR "seed ${seed}: slot ${slot} lost ${lost} of a drain of ${asked} (thousandths): "
                            "${share} per mille, not ${want}")
      endif()
      math(EXPR checked "${checked} + 1")
    endforeach()
    # Either may be struck before it strikes at all on some seeds (not under
    # seed 104, which the road holds to both checks).
    if(checked EQUAL 0 AND seed EQUAL 104)
      message(FATAL_ERROR "seed ${seed}: slot ${slot} drained no stamina before it was first struck")
    endif()
  endforeach()
endforeach()
