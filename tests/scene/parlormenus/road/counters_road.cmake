# The gambling-den and pachinko counters, from a prepared game.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P counters_road.cmake
#
# Gambling den {122, 0, 0, 0} (den_tokens.pad) from the sample disc's
# evening in town (250,000 money, no tokens): the first game is refused for
# want of tokens ("GZ7_0002"), 50 tokens are bought for 5,000, and the
# first game is then started: the counter queues itself behind the den game
# {10, 8, 0, 0} and ends. The run stops at the game's request; the records
# read back 245,000 money and 50 tokens.
#
# Pachinko {121, parlour, 0, 0} (pachinko_exchange.pad), both parlours: the
# caption of the parlour, its prize exchange (shop 30, uptown 71) opened
# and closed, and the counter left with nothing queued.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(counters_road.cmake HOSTCORE DISC OUT SRC)

road_run(${HOSTCORE} --disc ${DISC} --scene 122 --frames 600 --pad ${SRC}/den_tokens.pad --seed 7 --stop-at 10
         --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/den.jsonl
         --trace-calls MessageWindow::OpenMessage,MessageWindow::OpenQuestion,SetMoney,SetDenTokens,SceneManager::PushScene,SceneManager::EndScene
         --records-out ${OUT}/den.json --verbose)
if(NOT out MATCHES "scene 122 \\(parlormenus\\) args 0 0 0\nscene 10 args 8 0 0: the run stops here\n.*pending: 122 \\(0 0 0\\)")
  message(FATAL_ERROR "the den counter did not start its game:\n${out}")
endif()
if(console MATCHES "MessageTable: no text[^\n]*")
  message(FATAL_ERROR "the counter showed a text the disc does not hold: ${CMAKE_MATCH_0}")
endif()
road_trace_lines(events ${OUT}/den.jsonl "\"op\":\"(MessageWindow::Open[A-Za-z]+|SetMoney|SetDenTokens|SceneManager::PushScene|SceneManager::EndScene)\"")
road_expect_in_order(events "the den counter's"
  "\"op\":\"MessageWindow::OpenMessage\",\"args\":\\[2,0,0,\"You do not have enough tokens for these stakes.\",1\\]"
  "\"op\":\"MessageWindow::OpenQuestion\",\"args\":\\[1,0,0,0,\"Buy these tokens\\?\",1\\]"
  "\"op\":\"SetMoney\",\"args\":\\[245000\\]"
  "\"op\":\"SetDenTokens\",\"args\":\\[50\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[122,0,0,0\\]"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[10,8,0,0\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_records(${OUT}/den.json "\"money\": 245000," "\"den_tokens\": 50,")

function(pachinko parlour caption shop)
  road_run(${HOSTCORE} --disc ${DISC} --scene 121 ${parlour} --frames 400 --pad ${SRC}/pachinko_exchange.pad
           --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/pachinko${parlour}.jsonl
           --trace-calls GuideOverlay::SetPartText,ShopWindow::OpenShop,ShopWindow::Close,SceneManager::EndScene --verbose)
  if(NOT out MATCHES "scene 121 \\(parlormenus\\) args ${parlour} 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the pachinko counter ${parlour} was not left:\n${out}")
  endif()
  road_trace_lines(events ${OUT}/pachinko${parlour}.jsonl
                   "\"op\":\"(GuideOverlay::SetPartText|ShopWindow::OpenShop|ShopWindow::Close|SceneManager::EndScene)\"")
  road_expect_in_order(events "the pachinko counter ${parlour}'s"
    "\"op\":\"GuideOverlay::SetPartText\",\"args\":\\[6,\"${caption}\"\\]"
    "\"op\":\"ShopWindow::OpenShop\",\"args\":\\[\"#[0-9]+\",${shop},null,null\\]"
    "\"op\":\"ShopWindow::Close\""
    "\"op\":\"GuideOverlay::SetPartText\",\"args\":\\[1,\"Leave the pachinko parlour.\"\\]"
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
endfunction()
pachinko(0 "Pachinko parlour" 30)
pachinko(1 "Pachinko parlour, uptown" 71)
