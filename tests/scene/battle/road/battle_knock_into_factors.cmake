# Knock-into hits and recovery under the fighters' own skills, in a fight
# asked for by a battle request (prepared/knock_factors.sav, the fighters of
# config/start_info_knock_into.xml, SRC/knock_into_fight.pad): the request's
# enemy records carry free skills, whose values come from the disc's
# parameter pack. The charged kick drops 2P to a knee; 2P owns the skill
# that halves its recovery times, so the time to rise is half the one its
# health gives. The player lifts it and throws it into 3P, who owns the
# skill that lowers the damage it takes to 0.9: the flung fighter's blow
# (60 x the struck fighter's defence and level factors: 48 without the
# skill) takes 43.2. The fight goes on to the player's knockout win.
# Seed 13, as the knock-into road: under seed 1 the flung enemy misses 3P.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(knock_factors ${SRC}/knock_into_fight.pad 4000 SEED 13 --load ${DISC}/prepared/knock_factors.sav)
set(trace ${OUT}/knock_factors.jsonl)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${trace} events REGEX "\"op\":\"(FighterAction::Change|FighterTargeting::Hit|FighterRecoveryTimer::SetByHealth)\"")
road_expect_in_order(events "the knock-into factors road's"
  "${c}1,26,34," "\"op\":\"FighterRecoveryTimer::SetByHealth\",\"args\":.1,0,30,15." "${c}0,0,58," "${c}1,34,59,"
  "${c}1,42,48," "${c}1,48,25," "\"op\":\"FighterTargeting::Hit\",\"args\":.1,2,")

# Recovery times: 2P's are halved by its skill, 3P (without it) keeps the
# time its health gives.
file(STRINGS ${trace} timers REGEX "\"op\":\"FighterRecoveryTimer::SetByHealth\"")
set(seen_2p 0)
set(seen_3p 0)
foreach(line ${timers})
  string(JSON slot GET "${line}" args 0)
  string(JSON base GET "${line}" args 2)
  string(JSON time GET "${line}" args 3)
  if(slot EQUAL 1)
    math(EXPR seen_2p "${seen_2p} + 1")
    math(EXPR half "${base} / 2")
    if(NOT time EQUAL half)
      message(FATAL_ERROR "2P's recovery time is ${time}, not half of ${base}")
    endif()
  elseif(slot EQUAL 2)
    math(EXPR seen_3p "${seen_3p} + 1")
    if(NOT time EQUAL base)
      message(FATAL_ERROR "3P's recovery time is ${time}, not the ${base} its health gives")
    endif()
  endif()
endforeach()
if(seen_2p EQUAL 0 OR seen_3p EQUAL 0)
  message(FATAL_ERROR "recovery times set: ${seen_2p} for 2P, ${seen_3p} for 3P (both wanted)")
endif()

# The blow: 3P's health before it (its last action change: its record's 300
# x 0.8, the enemy health factor of difficulty 0), the hit's damage and the
# health it leaves, and 3P's health in its reaction.
move_knock_into_hit(${trace} 2)
if(NOT hits EQUAL 1)
  message(FATAL_ERROR "${hits} knock-into hits, not 1")
endif()
foreach(v before after damage left)
  move_tenths(${${v}} ${v})
endforeach()
if(NOT before EQUAL 2400 OR NOT damage EQUAL 432 OR NOT left EQUAL 1968 OR NOT after EQUAL 1968)
  message(FATAL_ERROR "3P went from ${before} to ${after} tenths of health (${left} left by the hit of ${damage} tenths), "
                      "not from 240 to 196.8 by a hit of 43.2")
endif()
