# Test registration shared by the linked roads' CMakeLists (included by
# tests/CMakeLists.txt).
#
# hs_add_linked_road(<name> <script> <out> [TIMEOUT <seconds>] [LATE <id>:<skew>...]
#                    [ARGS <-Dvariable=value>...]):
# the road <name>, `cmake -P <script>` with HOSTCORE, DISC, OUT=<out> and
# ARGS, and for each LATE pair its late twin <name>_late<id>_<skew>: the same
# with -DLATE=<id> -DSKEW=<skew> and OUT=<out>_late<id>_<skew>, in which runner
# <id>'s people press <skew> frames later (road_late_runner). TIMEOUT is each
# test's.
function(hs_add_linked_road name script out)
  cmake_parse_arguments(R "" "TIMEOUT" "LATE;ARGS" ${ARGN})
  set(run ${CMAKE_COMMAND} -DHOSTCORE=$<TARGET_FILE:hostcore> -DDISC=${HS_DISC_DIR} ${R_ARGS})
  add_test(NAME ${name} COMMAND ${run} -DOUT=${out} -P ${script})
  set(names ${name})
  foreach(late ${R_LATE})
    if(NOT late MATCHES "^([01]):([0-9]+)$")
      message(FATAL_ERROR "hs_add_linked_road(${name}): LATE takes <runner 0 or 1>:<frames>, not ${late}")
    endif()
    set(twin ${name}_late${CMAKE_MATCH_1}_${CMAKE_MATCH_2})
    add_test(NAME ${twin} COMMAND ${run} -DOUT=${out}_late${CMAKE_MATCH_1}_${CMAKE_MATCH_2}
                                  -DLATE=${CMAKE_MATCH_1} -DSKEW=${CMAKE_MATCH_2} -P ${script})
    list(APPEND names ${twin})
  endforeach()
  if(R_TIMEOUT)
    set_tests_properties(${names} PROPERTIES TIMEOUT ${R_TIMEOUT})
  endif()
endfunction()
