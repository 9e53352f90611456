# start_file_run(<name> <frames> [<seed>]): a move run (MoveRun.cmake) of the
# battle on a start file of the sample disc (given the name
# config/start_info.xml through --disc-file), the watching player skipping
# the intro, seed 1 unless a third argument gives another; it must be the
# brawler in slot 1P who wins by knockout.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

function(start_file_run name frames)
  set(seed 1)
  if(ARGC GREATER 2)
    set(seed ${ARGV2})
  endif()
  move_run(${name} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/intro_skip.pad ${frames} SEED ${seed}
           --disc-file config/start_info.xml=${DISC}/config/start_info_${name}.xml)
  if(NOT console MATCHES "battle: the player's side won by knockout \\(slot 0, fighter 101\\)")
    message(FATAL_ERROR "the ${name} fight was not won by the brawler:\n${console}")
  endif()
  set(console "${console}" PARENT_SCOPE)
endfunction()
