# reelsim's command line: each bad option or file is refused before the
# program starts, with exit 2 and a line naming the option, the file and what
# is wrong. A pipe or a folder given as the pad script must not hold the run.
# Run with -DREELSIM=<path to reelsim> -DOUT=<scratch folder>.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/folder)
file(WRITE ${OUT}/bad.pad "0 10\n0 zz\n")
file(WRITE ${OUT}/count.pad "0 *0\n")
file(WRITE ${OUT}/empty.pad "")
file(WRITE ${OUT}/comments.pad "# nothing but a comment\n\n   # and another\n")
string(REPEAT "1 2 *100000\n" 6 long)
file(WRITE ${OUT}/long.pad "${long}")
execute_process(COMMAND head -c 64 /dev/zero OUTPUT_FILE ${OUT}/nul.pad)
execute_process(COMMAND mkfifo ${OUT}/fifo RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
# Each case: the arguments (~-separated) | what the message says.
set(cases
  "--pad~${OUT}/fifo|--pad ${OUT}/fifo: not a regular file"
  "--pad~${OUT}/folder|--pad ${OUT}/folder: not a regular file"
  "--pad~${OUT}/missing.pad|--pad ${OUT}/missing.pad: No such file or directory"
  "--pad~${OUT}/bad.pad|--pad ${OUT}/bad.pad line 2: 'zz' is not a hexadecimal button mask"
  "--pad~${OUT}/count.pad|--pad ${OUT}/count.pad line 1: '\\*0' is not a repeat count"
  "--pad~${OUT}/empty.pad|--pad ${OUT}/empty.pad holds no pad reads"
  "--pad~${OUT}/comments.pad|--pad ${OUT}/comments.pad holds no pad reads"
  "--pad~${OUT}/nul.pad|--pad ${OUT}/nul.pad line 1: a NUL byte"
  "--pad~${OUT}/long.pad|--pad ${OUT}/long.pad line 6: the script passes 1000000 pad reads"
  "--disc~${OUT}/no-disc|--disc ${OUT}/no-disc: not a folder"
  "--disc~${OUT}/bad.pad|--disc ${OUT}/bad.pad: not a folder"
  "--frames~0|--frames '0' is not a frame count 1..1000000"
  "--frames|--frames needs a value"
  "--seed~4294967296|--seed '4294967296' is not a seed"
  "--start~44|--start '44' is not a module id 0..43"
  "--start~ 5|--start ' 5' is not a module id 0..43"
  # Names without a module: the run would go back to the root menu at once.
  "--start~10|--start 10: module 10 \\(information test\\) has no module \\(those with one: 0-9, 11-26, 29, 32-42\\)"
  "--start~27|--start 27: module 27 \\(MainMenu\\) has no module"
  "--start~28|--start 28: module 28 \\(CaseConfig\\) has no module"
  "--start~30|--start 30: module 30 \\(LCDViewer\\) has no module"
  "--start~31|--start 31: module 31 \\(mini game\\) has no module"
  "--start~43|--start 43: module 43 \\(exit\\) has no module"
  "--adhoc~7:x|--adhoc '7:x' is not NODE:PATH"
  "--fast|unknown option --fast"
  # A stray word is no hand-over: run, it would neither wait for a player nor end on a signal.
  "--frames~5~pad.txt|unexpected argument 'pad.txt' \\(a direct boot takes none"
)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 args)
  list(GET parts 1 said)
  string(REPLACE "~" ";" args "${args}")
  execute_process(COMMAND ${REELSIM} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "reelsim: ${said}" OR NOT err MATCHES "\nTry 'reelsim --help' for the options\\.\n$")
    message(FATAL_ERROR "reelsim ${args}: exit ${rc}, expected 2 and \"${said}\"\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
