# The sample cut-scene road: SEQ_MAIN's "main_cutscene" opened at its label
# on the prepared evening in town, checked by what each command did and by
# the position written back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P cutscene_road.cmake
#
# The camera follows the player; the player walks over one second (30
# ticks) from (40, 30) to (80, -40) (camera area 13's centre (250, 0)
# plus (-170, -40)) while the script waits on the move
# channel; the base motion and a nod that hands back to it once it has
# played; new music in stream slot 3; shop 5 chosen, the shop's files
# preloaded from "shop.cpk" and found, the shop entrance opening the window
# and the script held until the pad's CROSS leaves it; the dust effect; the
# camera let go; the script's end. Two runs write the same trace.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "cutscene_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# main_cutscene = 0xE6E11971 (signed -421455503), its label start =
# 0x652B04DF (1697318111). Motion keys: citizen_stand 1447870588,
# cutscene_nod 2961488535; fx_city_dust 890463192.
town_road_twice(cutscene_road CALLS EffectManager::Play,Figure::SetMotion,ResourceManager::QueueFile,ResourceManager::SetArchive,ResourceManager::StartLoad,ResourceManager::WaitLoad,ShopWindow::Close,ShopWindow::Open,ShopWindow::SetMode,StreamPlayer::LoadSlot,StreamPlayer::PlaySlot
                --disc ${DISC} --scene 1 -421455503 1697318111 --frames 120 --seed 7
                --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD} --verbose)
if(NOT out MATCHES "scene 1 \\(city\\) args -421455503 1697318111 0\nend: 120 frames, 1 scenes")
  message(FATAL_ERROR "the town did not run the cut-scene's 120 frames:\n${out}")
endif()
# --verbose puts the console on stderr: a queued file the disc lacks is named there.
if(console MATCHES "is not on this disc")
  message(FATAL_ERROR "a file of the cut-scene's loads is missing from the disc:\n${out}\n${console}")
endif()

file(STRINGS ${OUT}/cutscene_road.jsonl events REGEX
  "\"op\":\"(CitySequenceManager::(Start|End)|CCitySequenceCharMove::Command|CCameraManager::[A-Za-z]+|Figure::SetMotion|StreamPlayer::(LoadSlot|PlaySlot)|ResourceManager::(SetArchive|QueueFile|StartLoad|WaitLoad)|ShopWindow::(SetMode|Open|Close)|EffectManager::Play)\"")
set(expected
  "\"frame\":0,\"op\":\"CitySequenceManager::Start\",\"args\":\\[3873511793,1697318111\\]"
  # the camera task takes the target at its update, after the commands
  "\"frame\":0,\"op\":\"CCitySequenceCharMove::Command\",\"args\":\\[1,2\\]"
  "\"frame\":0,\"op\":\"CCameraManager::FollowTarget\",\"args\":\\[1\\]"
  # the script goes on only when the 30 ticks' walk has ended
  "\"frame\":31,\"op\":\"Figure::SetMotion\",\"args\":\\[\"#[0-9]+\",1447870588,1\\]"
  "\"frame\":31,\"op\":\"Figure::SetMotion\",\"args\":\\[\"#[0-9]+\",2961488535,1\\]"
  "\"frame\":31,\"op\":\"StreamPlayer::LoadSlot\",\"args\":\\[3,\"sound/amb_cutscene_shop.sgd\",0\\]"
  "\"frame\":31,\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[3,120,0,0\\]"
  "\"frame\":31,\"op\":\"ResourceManager::SetArchive\",\"args\":\\[\"shop.cpk\"\\]"
  "\"frame\":31,\"op\":\"ResourceManager::QueueFile\",\"args\":\\[\"city_shop_cse.pack\"\\]"
  "\"frame\":31,\"op\":\"ResourceManager::QueueFile\",\"args\":\\[\"city_shop_lst.pack\"\\]"
  "\"frame\":31,\"op\":\"ResourceManager::QueueFile\",\"args\":\\[\"city_shop_tex.pack\"\\]"
  "\"frame\":31,\"op\":\"ResourceManager::StartLoad\",\"args\":\\[3\\]"
  "\"frame\":31,\"op\":\"ResourceManager::WaitLoad\""
  "\"frame\":31,\"op\":\"ShopWindow::SetMode\",\"args\":\\[\"#[0-9]+\",1\\]"
  "\"frame\":31,\"op\":\"ShopWindow::Open\",\"args\":\\[\"#[0-9]+\",5,0,0\\]"
  # the nod's 20 frames played, the base motion comes back
  "\"frame\":51,\"op\":\"Figure::SetMotion\",\"args\":\\[\"#[0-9]+\",1447870588,1\\]"
  # CROSS at frame 80 leaves the shop; the call's wait and shop 0 end
  "\"frame\":81,\"op\":\"ShopWindow::Close\""
  "\"frame\":82,\"op\":\"EffectManager::Play\",\"args\":\\[890463192,0,1\\]"
  "\"frame\":82,\"op\":\"CCameraManager::ReleaseTarget\""
  "\"frame\":83,\"op\":\"CitySequenceManager::End\",\"args\":\\[3873511793,0\\]")
road_expect_in_order(events "the road's" ${expected})

# The shop was open exactly from its call to the press, and nothing of the
# script ran while it was.
set(opens 0)
set(closes 0)
set(held "")
foreach(line ${events})
  if(line MATCHES "ShopWindow::Open\"")
    math(EXPR opens "${opens} + 1")
  endif()
  if(line MATCHES "ShopWindow::Close\"")
    math(EXPR closes "${closes} + 1")
  endif()
  if(line MATCHES "\"frame\":([0-9]+),\"op\":\"(EffectManager::Play|CitySequenceManager::End)\"" AND CMAKE_MATCH_1 LESS 81)
    set(held "${line}")
  endif()
endforeach()
if(NOT opens EQUAL 1 OR NOT closes EQUAL 1 OR NOT held STREQUAL "")
  message(FATAL_ERROR "the shop opened ${opens} and closed ${closes} times (not once each); ran while open: ${held}")
endif()

# Where the walk left the player, written back: (80, -40) facing 180.
town_road_position(cutscene_road 80 -40 180)
