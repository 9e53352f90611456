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
# disc's, drawn where the help-page entries place them.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(help_pages_road.cmake HOSTCORE DISC OUT SRC)
set(save ${DISC}/prepared/evening_in_town.sav)
set(calls OperationGuide::Open,GuideText_Draw,MessageWindow::OpenQuestion,SceneManager::PushScene,SceneManager::EndScene)
set(shown "\"op\":\"(OperationGuide::[A-Za-z]+|GuideText_Draw|MessageWindow::OpenQuestion|SceneManager::[A-Za-z]+)\"")

function(no_missing_text whose)
  if(console MATCHES "MessageTable: no text[^\n]*")
    message(FATAL_ERROR "${whose} showed a text the disc does not hold: ${CMAKE_MATCH_0}")
  endif()
endfunction()

road_run(${HOSTCORE} --disc ${DISC} --scene 119 --frames 300 --stop-at 110 --pad ${SRC}/counter_help_pages.pad
         --load ${save} --trace-events ${OUT}/counter.jsonl --trace-calls ${calls} --verbose)
if(NOT out MATCHES "scene 119 \\(parlormenus\\) args 0 0 0\nscene 110 args 0 0 0: the run stops here")
  message(FATAL_ERROR "the casino counter did not pick the table after its rules:\n${out}")
endif()
no_missing_text("the casino counter")
road_trace_lines(events ${OUT}/counter.jsonl "${shown}")
road_expect_in_order(events "the casino counter's help pages"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"GuideText_Draw\",\"args\":\\[\"GH6_0001\",\"Place chips on numbers[^\"]*\",40,120\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"GuideText_Draw\",\"args\":.\"GH6_0002\",\"A single number pays 35 to 1"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[0\\]"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"GuideText_Draw\",\"args\":\\[\"GH1_0001\",\"Draw cards to come closer to 21[^\"]*\",40,120\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"GuideText_Draw\",\"args\":\\[\"GH1_0002\",\"Six cards without going over 21[^\"]*\",40,60\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[1\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[119,0,0,0\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[110,0,0,0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
# Five pages shown: the roulette's 1, 2, 1 (no third) and blackjack's 1, 2.
road_expect_count(events "\"op\":\"OperationGuide::Page\"" 5 "pages shown at the casino counter")

road_run(${HOSTCORE} --disc ${DISC} --scene 122 --frames 300 --pad ${SRC}/den_help_pages.pad
         --load ${save} --trace-events ${OUT}/den.jsonl --trace-calls ${calls} --verbose)
if(NOT out MATCHES "scene 122 \\(parlormenus\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the den counter was not left after its rules:\n${out}")
endif()
no_missing_text("the den counter")
road_trace_lines(events ${OUT}/den.jsonl "${shown}")
road_expect_in_order(events "the den counter's help pages"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"GuideText_Draw\",\"args\":\\[\"BH3_0001\",\"Bet whether the two dice[^\"]*\",40,120\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_count(events "\"op\":\"OperationGuide::Page\"" 1 "pages shown at the den counter")

road_run(${HOSTCORE} --disc ${DISC} --scene 110 --frames 400 --pad ${SRC}/table_help_pages.pad
         --load ${save} --trace-events ${OUT}/table.jsonl --trace-calls ${calls} --verbose)
if(NOT out MATCHES "scene 110 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the player did not leave the table after its rules:\n${out}")
endif()
no_missing_text("the blackjack table")
road_trace_lines(events ${OUT}/table.jsonl "${shown}")
road_expect_in_order(events "the blackjack table's help pages"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"GuideText_Draw\",\"args\":\\[\"GH1_0001\",\"Draw cards to come closer to 21[^\"]*\",40,120\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[1\\]"
  "\"op\":\"OperationGuide::Open\""
  "\"op\":\"OperationGuide::Page\",\"args\":\\[0\\]"
  "\"op\":\"OperationGuide::Page\",\"args\":\\[1\\]"
  "\"op\":\"GuideText_Draw\",\"args\":\\[\"GH1_0002\",\"Six cards without going over 21[^\"]*\",40,60\\]"
  "\"op\":\"OperationGuide::Close\",\"args\":\\[1\\]"
  "\"op\":\"MessageWindow::OpenQuestion\",\"args\":\\[0,0,0,0,\"Leave the table\\?\",0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
