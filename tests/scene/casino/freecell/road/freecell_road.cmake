# A FreeCell round from a prepared game, with the deal fixed.
#
#   cmake -DHOSTCORE=<exe> -DSAVEGAME=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P freecell_road.cmake
#
# hostcore --scene 113 starts from the sample disc's evening in town (5000
# chips, bets of 100 to 1000) with --seed 7 and road/freecell_round.pad: the
# first deal is played (one FreeCell play counted before the bet), 100 is
# bet, the player gives up, the result menu settles the round (no refund:
# no card reached a home cell) and the player leaves at the continue
# question. The records read back: 4900 chips, one FreeCell play.
#
# The give-up round depends on no card, so seed 201's deal is given up and
# settled alike.
#
# A second run plays the same deal out to a win (road/freecell_won.pad). That
# pad stays on seed 7: its moves are the solution of that one deal. Any other
# seed deals other columns (on seeds 201-212 the moves leave the game unwon
# at the frame limit), and the table records no event of its cards (only
# the chips, the plays and its questions), so no pad can see a deal to
# solve it.
#
# A third run starts with 150 chips (road/short_of_chips.txt, made here with
# savegame): the round given up leaves 50, "GM0_0008" says the chips are
# short and the scene ends without the continue question.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
road_require(freecell_road.cmake HOSTCORE SAVEGAME DISC OUT SRC)

foreach(seed 7 201)
  set(name round)
  if(NOT seed EQUAL 7)
    set(name round${seed})
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene 113 --frames 1500 --pad ${SRC}/freecell_round.pad --seed ${seed}
           --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json
           --trace-calls MessageWindow::OpenChoice,PlayRecords_AddCount,PlayRecords_AddValue,SceneManager::EndScene,SetCasinoChips)
  if(NOT out MATCHES "scene 113 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "seed ${seed}: the player did not leave the table:\n${out}")
  endif()
  file(STRINGS ${OUT}/${name}.jsonl events
       REGEX "\"op\":\"(SetCasinoChips|PlayRecords_AddCount|MessageWindow::OpenChoice|SceneManager::EndScene)\"")
  # The give-up question is "GM4_0001" ("Give up this deal?"), the continue
  # question "GM0_0009" ("Play another round?").
  road_expect_in_order(events "the FreeCell table's (seed ${seed})"
    "\"op\":\"PlayRecords_AddCount\",\"args\":\\[20,1\\]"
    "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
    "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"Give up this deal\\?\""
    "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"Play another round\\?\""
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  road_expect_records(${OUT}/${name}.json "\"money\": 250000, \"chips\": 4900," "\"counters\": {\"20\": 1}")
endforeach()

# The deal played out (road/freecell_won.pad): every column
# put in order, the table carries the cards home and the round is won. The
# 100 bet pays 400, so the chips stand at 5300 and the FreeCell total at
# 400; the give-up question never opens.
road_run(${HOSTCORE} --disc ${DISC} --scene 113 --frames 6000 --pad ${SRC}/freecell_won.pad --seed 7
         --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/won.jsonl --records-out ${OUT}/won.json
         --trace-calls MessageWindow::OpenChoice,PlayRecords_AddCount,PlayRecords_AddValue,SceneManager::EndScene,SetCasinoChips)
if(NOT out MATCHES "no scene left")
  message(FATAL_ERROR "the player did not leave the table after the won game:\n${out}")
endif()
file(STRINGS ${OUT}/won.jsonl events
     REGEX "\"op\":\"(SetCasinoChips|PlayRecords_AddCount|PlayRecords_AddValue|MessageWindow::OpenChoice|SceneManager::EndScene)\"")
if(events MATCHES "Give up this deal")
  message(FATAL_ERROR "the won game asked to give up: ${events}")
endif()
road_expect_in_order(events "the won FreeCell game's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[20,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[20,400\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5300,[0-9]+\\]"
  "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"Play another round\\?\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_records(${OUT}/won.json "\"chips\": 5300," "\"totals\": {\"20\": 400}" "\"counters\": {\"20\": 1}")

road_short_of_chips_run(113 1500 freecell_short.pad 7 50 20)
