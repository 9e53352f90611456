# The sample disc's cat cafe road, checked by what it wrote back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P catlounge_road.cmake
#
# hostcore --scene 220 from the sample evening with three cats in the cafe:
# the player stays 12 s, asks to leave and answers yes; the stay is paid by
# the sample table (400 a 5 s from three cats: two whole units, 800), the
# visit is counted, and the cafe ends once with transition 3 and queues no
# request of its own.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "catlounge_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

road_run(${HOSTCORE} --disc ${DISC} --scene 220 --frames 900 --pad ${PAD}
         --load ${DISC}/prepared/evening_at_the_cafe.sav --trace-events ${OUT}/catlounge_road.jsonl
         --trace-calls Figure::SetMotion,MessageWindow::OpenMessageFormatted,MessageWindow::OpenQuestion,QwLod::Draw,SceneManager::EndScene
         --records-out ${OUT}/catlounge_road.json)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left\npending: none")
  message(FATAL_ERROR "the cafe did not end into an empty queue:\n${out}")
endif()
file(STRINGS ${OUT}/catlounge_road.jsonl events
     REGEX "\"op\":\"(Catlounge::Pay|MessageWindow::OpenMessageFormatted|MessageWindow::OpenQuestion|SceneManager::EndScene|SceneManager::PushScene|SceneManager::AppendScene)\"")
road_expect_in_order(events "the cafe's"
  "OpenQuestion\",\"args\":.1,0,0,0,\"Leave" "OpenMessageFormatted\",\"args\":.0,0,0,\"[^\"]*800" "Catlounge::Pay\",\"args\":\\[800,250800\\]" "EndScene\",\"args\":\\[3\\]")
road_expect_one_end(events "cafe")

file(READ ${OUT}/catlounge_road.json records)
string(JSON money GET "${records}" PlayerData money)
if(NOT money EQUAL 250800)
  message(FATAL_ERROR "the money after the stay is ${money}, not 250800 (250000 and 800 paid)")
endif()
string(JSON visits GET "${records}" PlayRecords counters 6)
if(NOT visits EQUAL 1)
  message(FATAL_ERROR "the visit counter (6) reads ${visits}, not 1")
endif()

# The cats' behaviour: each cat starts on an idle motion (NN_IDLE_A
# 440832836, NN_IDLE_B 491165693) and its controller moves it on while the
# player stays: to rest (NN_REST 4155301620), to the closing motion (NN_CLOSE
# 4080823986) and to running along its route (NN_RUN 247106831).
file(STRINGS ${OUT}/catlounge_road.jsonl motions REGEX "\"op\":\"Figure::SetMotion\"")
foreach(motion 4155301620 4080823986 247106831)
  set(found ${motions})
  list(FILTER found INCLUDE REGEX "\"frame\":[1-9][0-9]*,.*\"args\":.\"#[0-9]+\",${motion},")
  if(NOT found)
    message(FATAL_ERROR "no cat's behaviour played motion ${motion} during the stay:\n${motions}")
  endif()
endforeach()
# The player's drop shadow: the model "kage" (0x22BD77A5) drawn every frame.
file(STRINGS ${OUT}/catlounge_road.jsonl shadows REGEX "\"op\":\"QwLod::Draw\",\"args\":.\"#[0-9]+\",582842277,0")
list(LENGTH shadows nshadows)
if(nshadows LESS 400)
  message(FATAL_ERROR "the drop shadow was drawn on ${nshadows} frames of the stay")
endif()

# Two of three cats gather at a player of rank 2: the cat figure on the left
# hand is drawn (its model loaded on the matrix stack: translation, then first
# row) with the hand's matrix, its record's quarter turn and its own scale
# 0.65 (first row about (0, 0, -0.65)), one unit above the hand (at 0, 1,
# 24); on the first frame, before the player is ready, with the identity.
road_run(${HOSTCORE} --disc ${DISC} --scene 220 --frames 30 --load ${DISC}/prepared/cats_gathered.sav
         --trace-events ${OUT}/gathered.jsonl --trace-calls MatrixStack::Load)
file(STRINGS ${OUT}/gathered.jsonl carried REGEX "\"op\":\"MatrixStack::Load\"")
road_expect_in_order(carried "the carried figure's"
  "\"frame\":0,.*\"args\":.0,0,0,1,0,0.}$"
  "\"args\":.0,1,24,-?[0-9.e-]+,0,-0.649999[0-9]*.}$")
