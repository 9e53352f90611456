# The road of a direct boot: reelsim with no hand-over runs module 1 and is
# left through the exit window; root offers the full module list, where "del
# simulation" deletes the first simulation save of the save directory and
# returns to root, where the pad script ends the run; again with --no-trace,
# the same to its last line. A further run takes the
# boot chain (boot, warning, maker logo, title): the title's game start leads
# to the main menu, which has no module, so root again.
#
#   cmake -DREELSIM=<exe> -DDISC=<dir> -DPAD=<direct_boot.pad> -DCHAIN=<boot_chain.pad> -DOUT=<dir>
#         -P direct_boot_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v REELSIM DISC PAD CHAIN OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "direct_boot_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
# Two simulation saves: the list's first (d100) is the one deleted.
foreach(s d100 d103)
  file(WRITE ${OUT}/saves/QTVR40817${s}/DATA.BIN "save ${s}")
endforeach()

road_run(${REELSIM} --disc ${DISC} --pad ${PAD} --saves ${OUT}/saves --seed 7)
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "reelsim's"
  "^Direct Boot$"
  "^mdl: module 1 \\(slot simulator\\)$"
  "^slot simulator: visit of [0-9]+ frames: money 1000, medals 3, credit 0, games 3000, "
  # No game played: the reels drawn where the machine rests them (step 384 of
  # 400: symbol 20), the medal-insertion LED lit as the lamp port, credit 00.
  "^slot simulator: cabinet drawn in [0-9]+ frames: reels at 20 20 20, stopped at -1 -1 -1; LEDs 000010, lamp port 000010; credit digits 00$"
  "^mdl: module 0 \\(root\\)$"
  "^mdl: root chose 23 \\(module list\\(full\\)\\)$"
  "^mdl: module list\\(full\\) chose 6 \\(del simulation\\)$"
  "^mdl: module 6 \\(del simulation\\)$"
  "^sddelete: save kind 0, result 0$"
  "^mdl: module 23 \\(module list\\(full\\)\\)$"
  "^mdl: module list\\(full\\) chose 0 \\(root\\)$"
  "^mdl: module 0 \\(root\\)$"
  "^reelsim: pad script used up in module 0 \\(root\\)$")
# A direct boot hands nothing back: no return to the game, no "finish.".
road_expect_count(lines "^finish\\.$" 0 "lines \"finish.\" after a direct boot")
set(first "${out}")
# --no-trace is taken and changes nothing (outside the test screen no record
# of graphics calls and draws is kept): the run is the same to its last line,
# the number of draws made included.
file(REMOVE_RECURSE ${OUT}/saves)
foreach(s d100 d103)
  file(WRITE ${OUT}/saves/QTVR40817${s}/DATA.BIN "save ${s}")
endforeach()
road_run(${REELSIM} --disc ${DISC} --pad ${PAD} --saves ${OUT}/saves --seed 7 --no-trace)
if(NOT out STREQUAL first OR NOT out MATCHES "reelsim: picture [^\n]* [1-9][0-9]* draws")
  message(FATAL_ERROR "the run without a record differs:\n${first}\n--------\n${out}")
endif()
# The boot chain, started at boot: the warning's banks load on a thread
# beside the frame loop, and each vertical blank waits for that thread, so the
# pad script meets the same frames however fast the host runs.
road_run(${REELSIM} --disc ${DISC} --pad ${CHAIN} --saves ${OUT}/saves --start 20)
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "reelsim's"
  "^mdl: module 20 \\(boot\\)$"
  "^mdl: module 5 \\(warning\\)$"
  "^mdl: module 2 \\(maker logo\\)$"
  "^mdl: module 25 \\(Title\\)$"
  "^mdl: no module 27, back to root$"
  "^mdl: module 0 \\(root\\)$"
  "^reelsim: pad script used up in module 0 \\(root\\)$"
  # The maker logo's movie, from the disc's packed files, shown whole (its
  # 30 pictures; nothing skips it) and the only movie of the chain.
  "^reelsim: movie pictures shown: 30$")
if("${first}${out}" MATCHES "(kalt_logo|title|warning|backdelete)[^\n]* cannot|cannot [^\n]*\\.(prx|pmf)|not a movie|module 26 \\(TitleDemo\\)")
  message(FATAL_ERROR "a system screen, movie or decoder module was missing, or the title gave way to its demo:\n${out}")
endif()
# Every file a normal run reads (the sound banks, the pictures) is on the disc.
if("${first}${out}" MATCHES "[^\n]*cannot open[^\n]*")
  message(FATAL_ERROR "a file of the disc is missing: ${CMAKE_MATCH_0}\n${out}")
endif()
if(EXISTS ${OUT}/saves/QTVR40817d100/DATA.BIN)
  message(FATAL_ERROR "the first simulation save was not deleted:\n${out}")
endif()
if(NOT EXISTS ${OUT}/saves/QTVR40817d103/DATA.BIN)
  message(FATAL_ERROR "a second save was deleted too:\n${out}")
endif()
