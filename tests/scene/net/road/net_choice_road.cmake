# The network mode's limit and city pages on the sample disc, each opened as
# the mode's first sub-screen (hostcore --scene 1010 7 and 1010 3) outside a
# network game, where the player leads: DOWN and CIRCLE choose the second
# row. The limit page shows each row's help as the cursor moves and hands
# limit 1 to the network state; the city page hands city 1 to the
# network-mode flow and moves it on. Both pages then leave for the title.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<choice.pad> -P net_choice_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_choice_road.cmake HOSTCORE DISC OUT PAD)
set(calls GuideOverlay::SetPartText,NetModeFlow::Advance,NetModeFlow::CityChosen,NetState::SetLimit,SceneManager::EndScene,SceneManager::PushScene)
set(regex "\"op\":\"(GuideOverlay::SetPartText|ListBox::Decide|NetModeFlow::[A-Za-z]+|NetState::SetLimit|SceneManager::[A-Za-z]+Scene)\"")

road_run(${HOSTCORE} --disc ${DISC} --scene 1010 7 0 0 --frames 150 --pad ${PAD} --trace-events ${OUT}/limit.jsonl
         --trace-calls ${calls} --records-out ${OUT}/limit.json)
file(STRINGS ${OUT}/limit.jsonl events REGEX "${regex}")
road_expect_in_order(events "the limit page's"
  "SetPartText\",\"args\":\\[6,\"Choose the fight's limit\\.\"\\]"
  "SetPartText\",\"args\":\\[0,\"Fight until one side goes down\\.\"\\]"
  "SetPartText\",\"args\":\\[0,\"Three minutes on the clock\\.\"\\]" "ListBox::Decide\",\"args\":\\[\"#[0-9]+\",1\\]"
  "NetState::SetLimit\",\"args\":\\[1\\]" "PushScene\",\"args\":\\[0,0,0,0\\]" "EndScene\",\"args\":\\[3\\]")
file(READ ${OUT}/limit.json records)
string(JSON limit GET "${records}" NetState limit)
if(NOT limit EQUAL 1)
  message(FATAL_ERROR "the network state's limit is ${limit}, not the chosen 1")
endif()

road_run(${HOSTCORE} --disc ${DISC} --scene 1010 3 0 0 --frames 150 --pad ${PAD} --trace-events ${OUT}/city.jsonl
         --trace-calls ${calls})
file(STRINGS ${OUT}/city.jsonl events REGEX "${regex}")
road_expect_in_order(events "the city page's"
  "SetPartText\",\"args\":\\[6,\"Choose the city\\.\"\\]"
  "SetPartText\",\"args\":\\[0,\"Choose the city with CIRCLE\\.\"\\]"
  "ListBox::Decide\",\"args\":\\[\"#[0-9]+\",1\\]" "CityChosen\",\"args\":\\[1\\]" "NetModeFlow::Advance\""
  "PushScene\",\"args\":\\[0,0,0,0\\]" "EndScene\",\"args\":\\[3\\]")
