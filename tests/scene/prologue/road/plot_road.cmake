# The prologue's plot pages on the sample disc: hostcore --scene 9 1 (plot
# mode) pages through the disc's three plot pages. Each page fades in from
# black over its picture (plot_01, then plot_02 twice), its lines appear one
# after another while the guide offers CIRCLE to show them all (text 20),
# then CIRCLE turns the page (text 12); page 3 shares page 2's picture and
# follows without a fade; after the last page the plot fades out and the
# scene ends once with transition 3, going on to the town.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<plot.pad> -P plot_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(plot_road.cmake HOSTCORE DISC OUT PAD)
road_run(${HOSTCORE} --disc ${DISC} --scene 9 1 0 0 --then 1 0 0 0 --stop-at 1 --frames 450 --pad ${PAD}
         --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/plot.jsonl
         --trace-calls DrawTexturedRect,GuideOverlay::AddButton,ScreenFader::FadeFromTo,SceneManager::EndScene,SceneManager::PushScene,TextRenderer::DrawTextPlain)
if(NOT out MATCHES "stopped at the request for scene 1")
  message(FATAL_ERROR "the plot did not end into the town:\n${out}")
endif()
# Pictures by key: plot_01 1272528492, plot_02 1322861349, white and blended
# over the whole screen (a lone bracket would run the list of patterns
# together: any character).
set(plot_01 "DrawTexturedRect\",\"args\":.4294967295,1,1272528492,0,0,480,272.")
set(plot_02 "DrawTexturedRect\",\"args\":.4294967295,1,1322861349,0,0,480,272.")
set(fade_in "FadeFromTo\",\"args\":\\[4278190080,0,1\\]")
set(fade_out "FadeFromTo\",\"args\":\\[0,4278190080,1\\]")
set(reveal "AddButton\",\"args\":\\[8192,20\\]")
set(next "AddButton\",\"args\":\\[8192,12\\]")
file(STRINGS ${OUT}/plot.jsonl events REGEX "\"op\":\"(DrawTexturedRect|GuideOverlay::AddButton|ScreenFader::FadeFromTo|SceneManager::EndScene)\"")
road_expect_in_order(events "the plot's"
  "${fade_in}" "${plot_01}" "${reveal}" "${next}" "${fade_out}"
  "${fade_in}" "${plot_02}" "${reveal}" "${next}"
  "${reveal}" "${next}" "${fade_out}" "EndScene\",\"args\":\\[3\\]")
road_expect_one_end(events "prologue")
# Two fade-ins and two fade-outs: pages 2 and 3 change without one.
road_expect_count(events "${fade_in}" 2 "fades in of the plot")
road_expect_count(events "${fade_out}" 2 "fades out of the plot")
# The first page's two lines stand at its text position (40, 60), the second
# one measured line (12 pixels in the stand-in's font) below the first.
file(STRINGS ${OUT}/plot.jsonl lines REGEX "\"op\":\"TextRenderer::DrawTextPlain\"")
road_expect_in_order(lines "the first page's lines"
  "DrawTextPlain\",\"args\":.\"The city never sleeps.\",40,60,"
  "DrawTextPlain\",\"args\":.\"Its streets keep their own accounts.\",40,72,")
