# reelsim --frames N ends the run in whatever module it started: after N
# frames it stops where it is and says so. An empty module goes back to root
# (an id without a module is refused: reelsim_arguments), and a tutorial is
# stopped in the middle of its movie. A pad
# script shorter than the limit still ends the run where it is used up.
#
#   cmake -DREELSIM=<exe> -DDISC=<dir> -DOUT=<dir> -P frame_limit_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(frame_limit_road.cmake REELSIM DISC OUT)
file(WRITE ${OUT}/short.pad "0 *10\n")
# Each case: the arguments (~-separated) | the line the run ends with.
set(cases
  "--start~0~--frames~50|stopped at the frame limit after 50 frames in module 0 \\(root\\)"
  "--start~9~--frames~50|stopped at the frame limit after 50 frames in module 0 \\(root\\)"
  "--start~40~--frames~50|stopped at the frame limit after 50 frames in module 0 \\(root\\)"
  "--start~32~--frames~5|stopped at the frame limit after 5 frames in module 32 \\(GameTuto1\\)"
  "--start~0~--frames~50~--pad~${OUT}/short.pad|pad script used up in module 0 \\(root\\)"
)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 args)
  list(GET parts 1 said)
  string(REPLACE "~" ";" args "${args}")
  execute_process(COMMAND ${REELSIM} --disc ${DISC} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "\nreelsim: ${said}\n")
    message(FATAL_ERROR "reelsim ${args}: exit ${rc}, expected 0 and \"reelsim: ${said}\"\n${out}${err}")
  endif()
endforeach()
