# A bench's short form, as the test build runs it:
#
#   cmake -DBENCH=<program> -DVERDICT=<regex> [-DBUILD=<dir>] [-DFRAMES=<n>] [-DARGS=<a;b>] -P BenchShort.cmake
#
# The bench runs on the build as it stands (HS_BENCH_BUILD), each of its runs
# stopping after FRAMES frames (HS_BENCH_SHORT); it must exit 0 and print a
# line VERDICT matches, so that a bench that stops working fails a test.
foreach(v BENCH VERDICT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "BenchShort.cmake: -D${v}= is required")
  endif()
endforeach()
set(env)
if(DEFINED BUILD)
  list(APPEND env HS_BENCH_BUILD=${BUILD})
endif()
if(NOT DEFINED FRAMES)
  set(FRAMES 60)
endif()
list(APPEND env HS_BENCH_SHORT=${FRAMES})
if(DEFINED RUNNER)
  list(APPEND env HS_TEST_TIME_RUNNER=${RUNNER})
endif()
# The short form measures the bench's own default run: a WARM or KEEP of the
# caller's (a timing run of the whole tests has them) is not handed on.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=WARM --unset=KEEP ${env} ${BENCH} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCH} exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "${VERDICT}")
  message(FATAL_ERROR "${BENCH} printed no line matching '${VERDICT}':\n${out}\n${err}")
endif()
message(STATUS "${out}")
