# A boss fight (the sample disc's config/start_info_boss.xml, read as the
# start file through --disc-file, a fixed seed; the watching player skips the
# intro): the boss control powers the boss up as its health crosses the
# thresholds, the brawler knocks it out, and the result written back
# (--records-out) is a win. A powered boss strikes harder and moves faster
# and tires on its weak point, so the fight runs past 4,500 frames.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StartFileRun.cmake)
start_file_run(boss 5500 2)

# The boss powers up (a level above 0) before the judge decides.
file(STRINGS ${OUT}/boss.jsonl events REGEX "\"op\":\"(BattleBossControl::SetLevel|BattleJudge::Result)\"")
road_expect_in_order(events "the boss fight's"
  "\"BattleBossControl::SetLevel\",\"args\":.[1-5]."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\",0,101.")
