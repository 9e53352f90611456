# Checks shared by the road scripts (run with cmake -P).
#
# road_expect_in_order(<events variable> <whose> <pattern>...): each pattern
# matches one of the events, in this order; other events may come between.
# On a miss the script fails with every event of the list.
function(road_expect_in_order events_var whose)
  set(events ${${events_var}})
  set(at 0)
  list(LENGTH events count)
  foreach(want ${ARGN})
    set(found -1)
    while(at LESS count)
      list(GET events ${at} line)
      math(EXPR at "${at} + 1")
      if(line MATCHES "${want}")
        set(found ${at})
        break()
      endif()
    endwhile()
    if(found EQUAL -1)
      string(REPLACE ";" "\n" all "${events}")
      message(FATAL_ERROR "the road did not lead to ${want} (in this order); ${whose} events:\n${all}")
    endif()
  endforeach()
endfunction()
