# The enemy information viewer's road on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P dossier_road.cmake
#
# Enemy 500 on stage 0 shows with the first district's set: the story-battle
# background is loaded and the figure's picture comes from "vesmor_tex.pack"
# (its placeholder is 38 bytes); the fixed boss 10001 shows with the boss set
# (36 bytes) and no background. Each presentation sways the camera, ends it
# and ends the scene for the town queued behind.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "dossier_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# The figure texture's name key ("dossier_figure").
set(figure 2662937759)
foreach(run "500;38;1" "10001;36;0")
  list(GET run 0 enemy)
  list(GET run 1 picture)
  list(GET run 2 loads)
  road_run(${HOSTCORE} --disc ${DISC} --scene 153 ${enemy} --then 1 0 0 0 --frames 60 --trace-events ${OUT}/trace${enemy}.jsonl
         --trace-calls CSE::Load,CameraRig::Detach,CameraRig::Follow,DossierPanel::Start,SceneManager::EndScene,TextureEntry::LoadImage)
  string(REPLACE "\n" ";" lines "${out}")
  road_expect_in_order(lines "enemy ${enemy}'s run" "^scene 153 \\(dossier\\) args ${enemy} 0 0"
                       "^scene 1 \\(city\\) args 0 0 0")
  file(STRINGS ${OUT}/trace${enemy}.jsonl events
       REGEX "\"op\":\"(CSE::Load|TextureEntry::LoadImage|DossierPanel::Start|CameraRig::Follow|CameraRig::Detach|SceneManager::EndScene)\"")
  road_expect_in_order(events "enemy ${enemy}'s"
    "\"op\":\"TextureEntry::LoadImage\",\"args\":\\[${figure},${picture}\\]"
    "\"op\":\"DossierPanel::Start\""
    "\"op\":\"CameraRig::Follow\""
    "\"op\":\"CameraRig::Detach\""
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  set(background 0)
  foreach(e ${events})
    if(e MATCHES "\"frame\":0,\"op\":\"CSE::Load\"")
      math(EXPR background "${background} + 1")
    endif()
  endforeach()
  if(NOT background EQUAL loads)
    message(FATAL_ERROR "enemy ${enemy}: ${background} background layouts loaded, ${loads} expected")
  endif()
endforeach()
