# Runs the battle on a start file of the sample disc (given the name
# config/start_info.xml through --disc-file, a fixed seed; the watching
# player skips the intro; seed 1 unless a third argument gives another), writing ${OUT}/<name>.jsonl and the written-back
# records ${OUT}/<name>.json; fails unless the run is clean, the brawler in
# slot 1P wins by knockout and the written-back result is 0 (won). The
# console is left in `console`.
function(start_file_run name frames)
  foreach(v HOSTCORE DISC OUT)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "${name}: -D${v}= is required")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${OUT})
  set(seed 1)
  if(ARGC GREATER 2)
    set(seed ${ARGV2})
  endif()
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} --scene 2 --frames ${frames} --verbose --seed ${seed}
                          --pad ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/intro_skip.pad
                          --disc-file config/start_info.xml=${DISC}/config/start_info_${name}.xml
                          --trace ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}")
  endif()
  if(out MATCHES "error:" OR log MATCHES "err!!|error:")
    message(FATAL_ERROR "the run reported a fault:\n${out}\n${log}")
  endif()
  if(NOT log MATCHES "battle: the player's side won by knockout \\(slot 0, fighter 101\\)")
    message(FATAL_ERROR "the ${name} fight was not won by the brawler:\n${log}")
  endif()
  file(READ ${OUT}/${name}.json records)
  string(JSON result GET "${records}" BattleSetup mode_word)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the written-back result is ${result}, not 0 (won)")
  endif()
  set(console "${log}" PARENT_SCOPE)
endfunction()
