# The sample cut-scene's label "costume": the player command's two costume
# steps, run by a script in town.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P costume_road.cmake
#
# On the prepared evening (costume 0) the town opens on main_cutscene
# (0xE6E11971, signed -421455503) at "costume" (0x9766C891, signed
# -1754871663). The load step queues the costume's model and texture from
# "city.cpk"; the apply step waits for them, gives up the player's figure,
# clears the player models, flushes the releases and compacts the heaps, and
# only then builds costume 0's model and a new figure from it. The script
# waits for the rebuild and ends.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(costume_road.cmake HOSTCORE DISC OUT)
road_run(${HOSTCORE} --disc ${DISC} --scene 1 -421455503 -1754871663 --frames 30 --seed 7
         --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/costume.jsonl
         --trace-calls ResourceManager::SetArchive,ResourceManager::QueueFile,GraphicsSync,ObjectManager::Release,ObjectManager::ReleaseModelData,ObjectManager::FlushReleased,ObjectManager::CreatePlayerModel,ObjectManager::CreateTypeBFigure,CompactHeaps)
file(STRINGS ${OUT}/costume.jsonl events REGEX
     "\"op\":\"(CitySequenceManager::(Start|End)|ResourceManager::(SetArchive|QueueFile)|GraphicsSync|ObjectManager::[A-Za-z]+|CompactHeaps)\"")
# Drop what the town does before the script starts.
list(FIND events "{\"frame\":0,\"op\":\"CitySequenceManager::Start\",\"args\":[3873511793,2540095633]}" start)
if(start LESS 0)
  message(FATAL_ERROR "the script did not start at \"costume\": ${OUT}/costume.jsonl")
endif()
list(SUBLIST events ${start} -1 events)
road_expect_in_order(events "the costume change's"
  "\"op\":\"ResourceManager::SetArchive\",\"args\":\\[\"city.cpk\"\\]"
  "\"op\":\"ResourceManager::QueueFile\",\"args\":\\[\"PLAYER_MDL00.bin\"\\]"
  "\"op\":\"ResourceManager::QueueFile\",\"args\":\\[\"PLAYER_TEX00.bin\"\\]"
  "\"op\":\"GraphicsSync\",\"args\":\\[4,0\\]"
  "\"op\":\"ObjectManager::Release\",\"args\":\\[\"#[0-9]+\"\\]"
  "\"op\":\"ObjectManager::ReleaseModelData\""
  "\"op\":\"ObjectManager::FlushReleased\""
  "\"op\":\"CompactHeaps\""
  "\"op\":\"ObjectManager::CreatePlayerModel\",\"args\":\\[\"#[0-9]+\",\"#[0-9]+\",0,0\\]"
  "\"op\":\"ObjectManager::CreateTypeBFigure\",\"args\":\\[0,\"#[0-9]+\"\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[3873511793,0\\]")
# The figure given up is the one the town built, the new one another.
string(REGEX MATCH "\"op\":\"ObjectManager::Release\",\"args\":\\[\"(#[0-9]+)\"\\]" _ "${events}")
set(old ${CMAKE_MATCH_1})
string(REGEX MATCHALL "\"op\":\"ObjectManager::CreateTypeBFigure\",\"args\":\\[0,\"#[0-9]+\"\\]" built
       "${events}")
list(LENGTH built n)
if(NOT n EQUAL 1 OR built MATCHES "\"${old}\"")
  message(FATAL_ERROR "the costume change built ${n} figures (${built}), giving up ${old}")
endif()
