# The bonus list's preview fades its edges through a screen grab (the won
# fight of battle_result.cmake: the sample start file, the prepared
# league-match game, the street-fight pad PADS/plain.pad): while the result
# screen shows the
# preview, every frame grabs the rows' rectangle (the list at 24, 44, 432 by
# 184), draws the rows into it, and draws the grab back as an eight-vertex
# strip. The fight earns no more than eight bonuses, so the preview never
# scrolls and both edges stay opaque (the strip's alphas top to bottom
# 255, 255, 255, 255).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_bonus_fade HOSTCORE DISC OUT PADS)
set(trace ${OUT}/bonus_fade.jsonl)
road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames 4000 --seed 1 --pad ${PADS}/plain.pad
                --load ${DISC}/prepared/league_match.sav --trace-events ${trace}
                --trace-calls ScreenGrab::Begin,ScreenGrab::End,ScreenGrab::Bind,TexturedPrimitive::DrawStrip)
road_trace_lines(events ${trace}
  "\"op\":\"(BattleFlow::Result|BattleResultScreen::(Open|Closed)|ScreenGrab::[A-Za-z]+|TexturedPrimitive::DrawStrip)\"")
road_expect_in_order(events "the bonus preview's"
  "\"BattleFlow::Result\",\"args\":.\"won\",\"knockout\"."
  "\"BattleResultScreen::Open\""
  "\"ScreenGrab::Begin\",\"args\":.[1-9][0-9]*,24,44,432,184."
  "\"ScreenGrab::End\""
  "\"ScreenGrab::Bind\""
  "\"TexturedPrimitive::DrawStrip\",\"args\":.[1-9][0-9]*,8,24,44,432,184,4294967295."
  "\"BattleResultScreen::Closed\"")
# Each grab is closed and drawn back in its frame.
road_pick(begins events "\"ScreenGrab::Begin\"")
road_pick(strips events "\"TexturedPrimitive::DrawStrip\"")
list(LENGTH begins grabbed)
list(LENGTH strips drawn)
if(grabbed LESS 10 OR NOT grabbed EQUAL drawn)
  message(FATAL_ERROR "the preview grabbed its rows in ${grabbed} frames and drew them back in ${drawn}")
endif()
