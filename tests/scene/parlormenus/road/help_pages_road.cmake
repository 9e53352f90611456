# The help pages of the casino counter, the gambling den and a card table,
# opened with SELECT, turned and closed, from a prepared game.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P help_pages_road.cmake
#
# Casino counter {119} (counter_help_pages.pad): the roulette's rules, two
# pages, turned forth and back (a turn past the last page does nothing) and
# closed with CROSS while the table list stays; blackjack's rules turned and
# closed with SELECT; then blackjack's table is picked (the run stops at its
# request). Gambling den {122} (den_help_pages.pad): the first game's rules,
# one page, closed; the counter is left. Blackjack {110}
# (table_help_pages.pad): the rules the first visit opens, and again with
# SELECT; the player then leaves the table. Each page's texts are the
# disc's, drawn in white where the help-page entries place them.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(help_pages_road.cmake HOSTCORE DISC OUT SRC)
set(save ${DISC}/prepared/evening_in_town.sav)
set(calls OperationGuide::Open,TextRenderer::DrawTextStyled,MessageWindow::OpenQuestion,SceneManager::PushScene,SceneManager::EndScene)
set(shown "\"op\":\"(OperationGuide::[A-Za-z]+|TextRenderer::DrawTextStyled|MessageWindow::OpenQuestion|SceneManager::[A-Za-z]+)\"")

# help_run(<name> <whose> <out regex> <hostcore arguments>...): runs the
# counter or table from the prepared evening; the runner's summary must
# match <out regex> and no text may be missing; sets `events` to the guide's,
# the texts' and the scene changes' lines.
function(help_run name whose want)
  road_run(${HOSTCORE} --disc ${DISC} ${ARGN} --load ${save} --trace-events ${OUT}/${name}.jsonl
           --trace-calls ${calls} --verbose)
  if(NOT out MATCHES "${want}")
    message(FATAL_ERROR "${whose} did not go on after its rules:\n${out}")
  endif()
  if(console MATCHES "MessageTable: no text[^\n]*")
    message(FATAL_ERROR "${whose} showed a text the disc does not hold: ${CMAKE_MATCH_0}")
  endif()
  road_trace_lines(lines ${OUT}/${name}.jsonl "${shown}")
  set(events "${lines}" PARENT_SCOPE)
endfunction()

help_run(counter "the casino counter" "scene 119 \\(parlormenus\\) args 0 0 0\nscene 110 args 0 0 0: the run stops here"
         --scene 119 --frames 300 --stop-at 110 --pad ${SRC}/counter_help_pages.pad)
road_expect_in_order(events "the casino counter's help pages"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":\\[\"Place chips on numbers[^\"]*\",40,120,4294967295,0\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":.\"A single number pays 35 to 1"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[0\\]"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":\\[\"Draw cards to come closer to 21[^\"]*\",40,120,4294967295,0\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":\\[\"Six cards without going over 21[^\"]*\",40,60,4294967295,0\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[1\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[119,0,0,0\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[110,0,0,0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
# Five pages shown: the roulette's 1, 2, 1 (no third) and blackjack's 1, 2.
road_expect_count(events "\"op\":\"OperationGuide::Page\"" 5 "pages shown at the casino counter")

help_run(den "the den counter" "scene 122 \\(parlormenus\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left"
         --scene 122 --frames 300 --pad ${SRC}/den_help_pages.pad)
road_expect_in_order(events "the den counter's help pages"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":\\[\"Bet whether the two dice[^\"]*\",40,120,4294967295,0\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_count(events "\"op\":\"OperationGuide::Page\"" 1 "pages shown at the den counter")

help_run(table "the blackjack table" "scene 110 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left"
         --scene 110 --frames 400 --pad ${SRC}/table_help_pages.pad)
road_expect_in_order(events "the blackjack table's help pages"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":\\[\"Draw cards to come closer to 21[^\"]*\",40,120,4294967295,0\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[1\\]"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"TextRenderer::DrawTextStyled\",\"args\":\\[\"Six cards without going over 21[^\"]*\",40,60,4294967295,0\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[1\\]"
  "\"op\":\"MessageWindow::OpenQuestion\",\"args\":\\[0,0,0,0,\"Leave the table\\?\",0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
