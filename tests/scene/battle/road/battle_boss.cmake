# A boss fight (the sample disc's config/start_info_boss.xml, read as the
# start file through --disc-file, a fixed seed; the watching player skips the
# intro): the boss control powers the boss up as its health crosses the
# thresholds, the brawler knocks it out, and the result written back
# (--records-out) is a win. A powered boss strikes harder and moves faster
# and tires on its weak point, so the fight runs past 4,500 frames. The
# brawler's plain blows on the powered boss pay it no heat.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StartFileRun.cmake)
start_file_run(boss 5500 2)

# The boss powers up (a level above 0) before the judge decides.
file(STRINGS ${OUT}/boss.jsonl events REGEX "\"op\":\"(BattleBossControl::SetLevel|BattleJudge::Result)\"")
road_expect_in_order(events "the boss fight's"
  "\"BattleBossControl::SetLevel\",\"args\":.[1-5]."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\",0,101.")

# A powered-up boss pays its striker no heat for plain blows: every such blow
# of the brawler leaves its heat as it was, after the boss first powered up;
# the blows before (on the boss not yet powered) raised it.
file(STRINGS ${OUT}/boss.jsonl blows REGEX "\"op\":\"ActionAttack::ApplyDamage\",\"args\":.0,1,")
file(STRINGS ${OUT}/boss.jsonl levels REGEX "\"op\":\"BattleBossControl::SetLevel\",\"args\":.[1-5].")
list(GET levels 0 first_level)
string(REGEX MATCH "\"frame\":([0-9]+)" m "${first_level}")
set(powered_from ${CMAKE_MATCH_1})
set(powered_blows 0)
set(paid_blows 0)
foreach(blow ${blows})
  string(REGEX MATCH "\"frame\":([0-9]+),.*\"args\":.0,1,([01]),([01]),([-0-9.e]+),([-0-9.e]+)." m "${blow}")
  set(frame ${CMAKE_MATCH_1})
  set(before ${CMAKE_MATCH_4})
  set(after ${CMAKE_MATCH_5})
  if(CMAKE_MATCH_2 EQUAL 1 AND CMAKE_MATCH_3 EQUAL 0)
    if(frame LESS powered_from OR NOT before EQUAL after)
      message(FATAL_ERROR "the brawler's blow on the powered boss at frame ${frame} took its heat from ${before} to "
                          "${after} (the boss first powered up at frame ${powered_from})")
    endif()
    math(EXPR powered_blows "${powered_blows} + 1")
  elseif(CMAKE_MATCH_2 EQUAL 0 AND after GREATER before)
    math(EXPR paid_blows "${paid_blows} + 1")
  endif()
endforeach()
if(powered_blows EQUAL 0 OR paid_blows EQUAL 0)
  message(FATAL_ERROR "the brawler landed ${powered_blows} plain blows on the powered boss and ${paid_blows} that "
                      "paid it heat on the boss unpowered:\n${blows}")
endif()
