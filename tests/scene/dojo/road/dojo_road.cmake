# The sample disc's dojo road, checked by what it wrote back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P dojo_road.cmake
#
# hostcore --scene 8 0 0 0 from the sample evening (money, item 40 in the
# bag, which makes kick 7 available) opens the top menu; the pad goes to the
# kick shop and buys kick 7: the practice fight and the return to the kick
# shop are queued (the fight first) and the price is charged. A second run
# enters as the return request does after a won fight, {8, 3, 7, 0}: the
# kick shop opens on 7 and records the technique.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "dojo_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(evening ${DISC}/prepared/evening_in_town.sav)

# The purchase: the requests in order, then the fight runs.
road_run(${HOSTCORE} --disc ${DISC} --scene 8 0 0 0 --frames 400 --pad ${PAD} --load ${evening}
         --trace-events ${OUT}/dojo_buy.jsonl
         --trace-calls DirectionalLight::Apply,Graphics::SetScissor,LearnTechnique,SceneManager::EndScene,SceneManager::PushScene,ViewerModel::Draw,ViewerModel::PlayMotion
         --records-out ${OUT}/dojo_buy.json)
if(NOT out MATCHES "scene 2 \\(battle\\) args 30031 0 0")
  message(FATAL_ERROR "the practice fight did not follow the purchase:\n${out}")
endif()
file(STRINGS ${OUT}/dojo_buy.jsonl events
     REGEX "\"op\":\"(Dojo::OpenMenu|Dojo::Charge|SceneManager::PushScene|SceneManager::EndScene)\"")
road_expect_in_order(events "the dojo's"
  "OpenMenu\",\"args\":\\[0,0,0\\]" "OpenMenu\",\"args\":\\[3,-1,-1\\]"
  "Dojo::Charge\",\"args\":\\[7,238000\\]"
  "PushScene\",\"args\":\\[8,3,7,0\\]" "PushScene\",\"args\":\\[2,30031,0,0\\]"
  "EndScene\",\"args\":\\[3\\]")
# The move demonstration: hidden while the cursor is on the locked kick 5;
# on kick 7 its file's motion (0xC9) plays and the figure is drawn lit by
# the demonstration's light (direction (1, 1, 1) normalised) and cut to the
# view's rectangle, until the purchase.
file(STRINGS ${OUT}/dojo_buy.jsonl demo
     REGEX "\"op\":\"(Dojo::OpenMenu|Dojo::Charge|ViewerModel::(PlayMotion|Draw)|DirectionalLight::Apply|Graphics::SetScissor)\"")
road_expect_in_order(demo "the kick shop's demonstration"
  "OpenMenu\",\"args\":\\[3,-1,-1\\]" "PlayMotion\",\"args\":\\[\"#[0-9]+\",201,1,0\\]"
  "DirectionalLight::Apply\",\"args\":.0,0.577350"
  "SetScissor\",\"args\":\\[17,153,158,89\\]" "ViewerModel::Draw\"" "Dojo::Charge\"")
set(early ${demo})
list(FILTER early INCLUDE REGEX "ViewerModel::Draw|PlayMotion\",\"args\":.\"#[0-9]+\",201,")
list(GET early 0 first)
if(NOT first MATCHES "PlayMotion")
  message(FATAL_ERROR "the demonstration was drawn before kick 7's motion played: ${first}")
endif()
file(READ ${OUT}/dojo_buy.json records)
string(JSON money GET "${records}" PlayerData money)
if(NOT money EQUAL 238000)
  message(FATAL_ERROR "the money after buying kick 7 (12000) is ${money}, not 238000")
endif()
string(JSON learnt GET "${records}" PlayerData kick_techniques)
if(NOT learnt STREQUAL "{}")
  message(FATAL_ERROR "kick 7 was recorded before its fight: ${learnt}")
endif()

# The return after a won fight (the set-up record's outcome word is 0).
road_run(${HOSTCORE} --disc ${DISC} --scene 8 3 7 0 --frames 60 --load ${evening}
         --trace-events ${OUT}/dojo_return.jsonl
         --trace-calls LearnTechnique,SceneManager::EndScene,SceneManager::PushScene --records-out ${OUT}/dojo_return.json)
file(STRINGS ${OUT}/dojo_return.jsonl events REGEX "\"op\":\"(Dojo::OpenMenu|LearnTechnique)\"")
road_expect_in_order(events "the dojo's" "OpenMenu\",\"args\":\\[3,7,0\\]" "LearnTechnique\",\"args\":\\[1,7,1\\]")
file(READ ${OUT}/dojo_return.json records)
string(JSON kick GET "${records}" PlayerData kick_techniques 0)
if(NOT kick EQUAL 128)
  message(FATAL_ERROR "kick 7 (bit 7 of the kick set's first byte) is not recorded: ${kick}")
endif()
