# The blackjack table's insurance question on the sample disc: whenever the
# dealer's up card is an ace the question and both answers are the disc's
# texts, not keys.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P blackjack_insurance.cmake
#
# The round road's pad plays a round from the sample evening on seed after
# seed (no run may ask the disc for a text it lacks) until two rounds have
# been dealt an ace to the dealer; the insurance question is the dialog that
# starts on its second answer.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
road_require(blackjack_insurance.cmake HOSTCORE DISC OUT PAD)

set(asked 0)
foreach(seed RANGE 1 200)
  road_run(${HOSTCORE} --disc ${DISC} --scene 110 --frames 600 --pad ${PAD} --seed ${seed}
           --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/insurance.jsonl
           --trace-calls MessageWindow::OpenChoice)
  file(STRINGS ${OUT}/insurance.jsonl questions
       REGEX "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"[^\"]*\",\"[^\"]*\",\"[^\"]*\",1,1,1.")
  if(NOT questions)
    continue()
  endif()
  list(GET questions 0 question)
  if(NOT question MATCHES "\"The dealer shows an ace\\. Take insurance\\?\",\"Take insurance\",\"No insurance\"")
    message(FATAL_ERROR "seed ${seed}: the insurance question is not the disc's: ${question}")
  endif()
  math(EXPR asked "${asked} + 1")
  if(asked EQUAL 2)
    break()
  endif()
endforeach()
if(asked EQUAL 0)
  message(FATAL_ERROR "no round of 200 seeds dealt the dealer an ace")
endif()
