# A blackjack round from a prepared game, with its luck fixed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P blackjack_round.cmake
#
# hostcore --scene 110 starts from the sample disc's evening in town (5000
# chips, bets of 100 to 1000) with --seed 7: the player bets 100, the hand is
# won and paid 200, and the player leaves at the continue question. The
# records read back: 5100 chips, the money untouched, one blackjack play
# with 200 won. A second run with seed 7 writes the same trace byte for byte
# and the same digest of every host call and event; seed 8 deals other cards.
# The pad waits for the continue question, so on seeds 201 (a hand lost) and
# 202 (a hand won) it leaves the table too, with the chips the hand left.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "blackjack_round.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# One run with `seed` into OUT/round_<name>.jsonl and .json.
function(play_round name seed)
  road_run(${HOSTCORE} --disc ${DISC} --scene 110 --frames 1500 --pad ${PAD} --seed ${seed}
                          --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/round_${name}.jsonl
         --trace-calls CSENodeClone::Draw,MessageWindow::OpenChoice,PlayRecords_AddValue,SceneManager::EndScene,SetCasinoChips
                          --records-out ${OUT}/round_${name}.json --trace-digest ${OUT}/round_${name}.digest)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The cards drawn face up: the card clones and the faces they show.
function(card_faces trace var)
  file(STRINGS ${trace} drawn REGEX "\"op\":\"CSENodeClone::Draw\"")
  list(TRANSFORM drawn REPLACE "^{\"frame\":[0-9]+," "")
  list(REMOVE_DUPLICATES drawn)
  set(${var} "${drawn}" PARENT_SCOPE)
endfunction()

play_round(seed7 7)
if(NOT out MATCHES "scene 110 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the player did not leave the table:\n${out}")
endif()
file(STRINGS ${OUT}/round_seed7.jsonl events
     REGEX "\"op\":\"(SetCasinoChips|PlayRecords_AddValue|MessageWindow::OpenChoice|SceneManager::EndScene)\"")
road_expect_in_order(events "the blackjack table's"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddValue\",\"args\":\\[17,200\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[5100,[0-9]+\\]"
  "\"op\":\"MessageWindow::OpenChoice\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
file(READ ${OUT}/round_seed7.json records)
foreach(want "\"money\": 250000, \"chips\": 5100," "\"totals\": {\"17\": 200}, \"counters\": {\"17\": 1}"
             "\"min_bet\": 100, \"max_bet\": 1000,")
  string(FIND "${records}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the records do not read back ${want}: ${OUT}/round_seed7.json")
  endif()
endforeach()

play_round(seed7_again 7)
file(SHA256 ${OUT}/round_seed7.jsonl first)
file(SHA256 ${OUT}/round_seed7_again.jsonl second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with --seed 7 wrote different traces (${OUT}/round_seed7*.jsonl)")
endif()
road_same_digest("the blackjack road" ${OUT}/round_seed7.digest ${OUT}/round_seed7_again.digest)

play_round(seed8 8)
card_faces(${OUT}/round_seed7.jsonl faces7)
card_faces(${OUT}/round_seed8.jsonl faces8)
if(NOT faces7 OR faces7 STREQUAL faces8)
  message(FATAL_ERROR "--seed 7 and --seed 8 dealt the same cards")
endif()

# Other seeds, other hands: the bet is taken, the player leaves at the
# question, and the records hold the chips the last paid hand left (4900 when
# the hand was lost).
foreach(row "201:4900" "202:5100")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 seed)
  list(GET row 1 chips)
  play_round(seed${seed} ${seed})
  if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "seed ${seed}: the player did not leave the table:\n${out}")
  endif()
  file(STRINGS ${OUT}/round_seed${seed}.jsonl events
       REGEX "\"op\":\"(SetCasinoChips|Casino::AskContinue|SceneManager::EndScene)\"")
  road_expect_in_order(events "seed ${seed}'s table"
    "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
    "\"op\":\"Casino::AskContinue\""
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  file(READ ${OUT}/round_seed${seed}.json records)
  string(FIND "${records}" "\"chips\": ${chips}," at)
  if(at EQUAL -1)
    message(FATAL_ERROR "seed ${seed}: the records do not read back ${chips} chips: ${OUT}/round_seed${seed}.json")
  endif()
endforeach()
