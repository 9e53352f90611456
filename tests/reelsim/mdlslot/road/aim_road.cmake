# The machine's automatic aim, played by fast games (slotstat): 20,000 games
# at setting 4 from one seed, once with perfect aim (mode 1) and once with
# the uniform table (mode 0). Perfect aim lines a held bonus up within a game
# or two of its flag (where the uniform aim waits for luck dozens of games)
# and takes the small roles it is offered: its payout is the machine's full
# one, about 100%, the uniform aim's far below.
#
#   cmake -DSLOTSTAT=<exe> -P aim_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(aim_road.cmake SLOTSTAT)
foreach(aim 1 0)
  execute_process(COMMAND ${SLOTSTAT} 20000 4 7 ${aim} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "slotstat with aim mode ${aim} exited ${rc}:\n${out}${err}")
  endif()
  if(NOT out MATCHES "BIG flag held: ([0-9]+) games.*REG flag held: ([0-9]+) games.*BIG ([0-9]+) \\(.*REG ([0-9]+) \\(.*payout rate ([0-9]+)\\.([0-9]+)%")
    message(FATAL_ERROR "slotstat with aim mode ${aim} did not report its bonuses and payout:\n${out}")
  endif()
  set(held${aim} ${CMAKE_MATCH_1})
  math(EXPR waited${aim} "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
  math(EXPR bonuses${aim} "${CMAKE_MATCH_3} + ${CMAKE_MATCH_4}")
  set(rate${aim} ${CMAKE_MATCH_5})
  set(report${aim} "${out}")
endforeach()
# Perfect aim: under two games held per bonus, a payout of 95% or more.
math(EXPR limit "${bonuses1} * 2")
if(bonuses1 EQUAL 0 OR NOT waited1 LESS limit OR rate1 LESS 95)
  message(FATAL_ERROR "perfect aim held ${waited1} games for ${bonuses1} bonuses at ${rate1}%:\n${report1}")
endif()
# The uniform aim: ten times the games held, and a payout under perfect play's.
math(EXPR limit "${waited1} * 10")
if(NOT waited0 GREATER limit OR NOT rate0 LESS rate1)
  message(FATAL_ERROR "the uniform aim held ${waited0} games at ${rate0}% against perfect aim's ${waited1} at "
                      "${rate1}%:\n${report0}")
endif()
