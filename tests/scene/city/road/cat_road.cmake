# The sample disc's stray-cat road, checked by what the cat record and the
# game flags hold at the end.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P cat_road.cmake
#
# The town is opened on the prepared cat hunt: the player stands beside the
# spot where cat 1 (two spots) hides. Circle on the prompt announces the
# timing game, which the pad wins; the player then walks to cat 2 (one spot)
# and finds it at once.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "cat_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 540 --seed 7 --load ${DISC}/prepared/cat_hunt.sav
         --pad ${PAD} --trace-events ${OUT}/cat_road.jsonl --trace-calls CatRecord::SetFound --records-out ${OUT}/cat_road.json)

# The cat at (48, 30) meows in a chat balloon (entry 200) as the player
# comes near. The announcements of the town's system script (0x2403A7F6):
# the game's start (0x443BA4D8), the won game (0x443BA4DF), a cat found
# (0x443BA4D9); the press that won stopped the cursor inside the zone.
file(STRINGS ${OUT}/cat_road.jsonl events REGEX
  "\"op\":\"(CitySequenceManager::Start|NyankoGame::(SetUp|Press)|CatRecord::SetFound|ActionNyanko::Meow|CitizenChatManager::Show)\"")
road_expect_in_order(events "the cat road's"
  "\"frame\":0,\"op\":\"ActionNyanko::Meow\",\"args\":\\[48,30\\]"
  "\"frame\":0,\"op\":\"CitizenChatManager::Show\",\"args\":\\[200\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[604219382,1144759512\\]"
  "\"op\":\"NyankoGame::SetUp\""
  "\"op\":\"NyankoGame::Press\",\"args\":\\[[0-9]+,1\\]"
  "\"op\":\"CatRecord::SetFound\",\"args\":\\[0,1,1\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[604219382,1144759519\\]"
  "\"op\":\"CatRecord::SetFound\",\"args\":\\[1,1,0\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[604219382,1144759513\\]")

# What the road wrote back: both cats found, cat 1 through the game; of the
# rewards only the second row's flag A (0x109: byte 33, bit 1) and the first
# row's flag B (0x102: byte 32, bit 2; the second row has none) stay set.
file(READ ${OUT}/cat_road.json records)
string(JSON found GET "${records}" CatLounge cats_found 0)
string(JSON by_game GET "${records}" CatLounge cats_found_by_game 0)
string(JSON flags32 GET "${records}" GameFlags flags_low 32)
string(JSON flags33 GET "${records}" GameFlags flags_low 33)
if(NOT found EQUAL 3 OR NOT by_game EQUAL 1 OR NOT flags32 EQUAL 4 OR NOT flags33 EQUAL 2)
  message(FATAL_ERROR "the records read cats found ${found} (not 3), by the game ${by_game} (not 1), "
                      "reward flag bytes ${flags32} and ${flags33} (not 4 and 2): ${OUT}/cat_road.json")
endif()
