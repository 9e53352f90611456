# An endless street fight (the sample disc's config/start_info_endless.xml,
# read as the start file through --disc-file, a fixed seed; the watching
# player skips the intro): the computer brawler knocks out the two starting
# boxers and the two enemies that enter in waves as slots fall free, each
# wave brought in from the next request record with its entry presentation,
# until the judge decides the endless count is reached; the result written
# back (--records-out) is a win. The seed (2) is one under which the
# brawler, whose strikes step in, wins all four bouts (no pad plays it).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StartFileRun.cmake)
start_file_run(endless 5000 2)
if(NOT console MATCHES "endless=on  enemy_max=4")
  message(FATAL_ERROR "the start file did not make an endless battle of four:\n${console}")
endif()

# Two waves of one, from request records 2 and 3 in that order, each brought
# in and presented before the next starts, all before the result.
file(STRINGS ${OUT}/endless.jsonl events
     REGEX "\"op\":\"(BattleEntryQueue::[A-Za-z]+|BattleJudge::Result)\"")
road_expect_in_order(events "the endless waves'"
  "\"BattleEntryQueue::Wave\",\"args\":.0,1."
  "\"BattleEntryQueue::BringIn\",\"args\":.[0-9],2,0."
  "\"BattleEntryQueue::Present\",\"args\":.1,0."
  "\"BattleEntryQueue::Wave\",\"args\":.1,1."
  "\"BattleEntryQueue::BringIn\",\"args\":.[0-9],3,1."
  "\"BattleEntryQueue::Present\",\"args\":.1,0."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\",0,101.")
list(FILTER events INCLUDE REGEX "BattleEntryQueue::Wave")
list(LENGTH events waves)
if(NOT waves EQUAL 2)
  message(FATAL_ERROR "${waves} waves entered, not 2:\n${events}")
endif()
# Four knockouts: the endless count.
file(STRINGS ${OUT}/endless.jsonl knockouts REGEX "\"op\":\"BattleJudge::LogEvent\",\"args\":.257,")
list(LENGTH knockouts count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "${count} knockouts were logged, not the endless count 4:\n${knockouts}")
endif()
