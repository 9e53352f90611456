# The movie scene on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DROAD=<dir of pad scripts> -P movie_road.cmake
#
# hostcore --scene 200 1, from a game whose options show subtitles and allow
# the skip, plays movie 1 ("sample01"): its first vector sub-movie, the video
# psmf/ev_sample01.pmf and the second vector sub-movie, each subtitle line in
# its segment (the two-line one at y 210 and 234), and ends itself once with
# transition 3 and no request of its own. Pressing CIRCLE twice leaves by the
# skip before the second sub-movie. A number the movie list lacks ends the
# scene without loading a movie.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT ROAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "movie_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(events_regex "\"op\":\"(SceneMovie::[A-Za-z]+|TextRenderer::DrawTextPlain|SceneManager::[A-Za-z]+Scene|QwSFScene::Load)\"")

# The whole movie.
road_run(${HOSTCORE} --disc ${DISC} --scene 200 1 --frames 3000 --load ${DISC}/prepared/movie_options.sav
         --trace-events ${OUT}/play.jsonl
         --trace-calls Graphics::DrawSprite,Graphics::SetPalette,Graphics::SetTextureImage,QwSFScene::Load,TextRenderer::DrawTextPlain,SceneManager::AppendScene,SceneManager::PushScene,SceneManager::EndScene,SceneManager::ClearScenes --records-out ${OUT}/play.json)
if(NOT out MATCHES "scene 200 \\(movie\\) args 1 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the movie did not end by itself:\n${out}")
endif()
file(STRINGS ${OUT}/play.jsonl events REGEX "${events_regex}")
road_expect_in_order(events "the movie's"
  "\"op\":\"QwSFScene::Load\",\"args\":\\[\"#[0-9]+\",2,-1,\"sample01_a.gfx\"\\]"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[0,\"vector\",0,60\\]"
  "\"args\":\\[\"Somewhere in the city\",[0-9.]+,234,0,[0-9]+\\]"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[1,\"video\",60,150\\]"
  "\"args\":\\[\"a voice from the dark\",[0-9.]+,234,0,[0-9]+\\]"
  "\"args\":\\[\"The tape plays on\",[0-9.]+,210,0,[0-9]+\\]"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[2,\"vector\",150,210\\]"
  "\"args\":\\[\"It ends here\",[0-9.]+,234,0,[0-9]+\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_one_end(events "movie")
foreach(line ${events})
  if(line MATCHES "Somewhere in the city" AND seen_video)
    message(FATAL_ERROR "the first subtitle was drawn after its segment: ${line}")
  endif()
  if(line MATCHES "\"video\"")
    set(seen_video 1)
  endif()
endforeach()
road_expect_records(${OUT}/play.json "\"option_subtitles\": 1" "\"option_movie_skip\": 1")
# The video's pictures: each shown one (the stand-in decoder numbers them
# from 0; a frame that decodes two shows the second) is bound as a 512 by 512
# 32-bit texture and drawn over the whole screen, in order up to the last,
# 89. Every subtitle frame puts the layer on the frame in five sprites: the
# outline through the 32-entry palette at the four diagonal offsets, then
# the text in place.
file(STRINGS ${OUT}/play.jsonl pictures REGEX "\"op\":\"Graphics::(SetTextureImage\",\"args\":.3,|DrawSprite\",\"args\":.0,0,480,272,0,0)")
set(last -1)
set(shown 0)
set(bound "")
foreach(line ${pictures})
  if(line MATCHES "SetTextureImage\",\"args\":.3,512,512,512,([0-9]+)")
    if(NOT CMAKE_MATCH_1 GREATER last)
      message(FATAL_ERROR "picture ${CMAKE_MATCH_1} was shown after picture ${last}")
    endif()
    set(last ${CMAKE_MATCH_1})
    set(bound 1)
  elseif(line MATCHES "DrawSprite" AND bound)
    math(EXPR shown "${shown} + 1")
    set(bound "")
  else()
    message(FATAL_ERROR "a full-screen sprite without its picture, or a picture not drawn: ${line}")
  endif()
endforeach()
if(NOT last EQUAL 89 OR shown LESS 80)
  message(FATAL_ERROR "the video showed ${shown} pictures up to ${last}, not the pictures up to 89")
endif()
file(STRINGS ${OUT}/play.jsonl layers REGEX "\"op\":\"Graphics::(SetPalette|DrawSprite\",\"args\":.0,1,480,270,)")
list(LENGTH layers nlayers)
if(nlayers EQUAL 0)
  message(FATAL_ERROR "no subtitle layer was put on the frame")
endif()
math(EXPR composites "${nlayers} / 6")
foreach(i RANGE 1 ${composites})
  list(POP_FRONT layers palette p1 p2 p3 p4 text)
  if(NOT palette MATCHES "SetPalette\",\"args\":.32," OR NOT p1 MATCHES ",1,2.}$" OR NOT p2 MATCHES ",-1,2.}$"
     OR NOT p3 MATCHES ",1,0.}$" OR NOT p4 MATCHES ",-1,0.}$" OR NOT text MATCHES ",0,1.}$")
    message(FATAL_ERROR "a subtitle composite is not the palette, four outline passes and the text:\n"
                        "${palette}\n${p1}\n${p2}\n${p3}\n${p4}\n${text}")
  endif()
endforeach()

# The skip.
road_run(${HOSTCORE} --disc ${DISC} --scene 200 1 --frames 3000 --load ${DISC}/prepared/movie_options.sav
         --pad ${ROAD}/movie_skip.pad --trace-events ${OUT}/skip.jsonl
         --trace-calls QwSFScene::Load,TextRenderer::DrawTextPlain,SceneManager::AppendScene,SceneManager::PushScene,SceneManager::EndScene,SceneManager::ClearScenes)
file(STRINGS ${OUT}/skip.jsonl events REGEX "${events_regex}")
road_expect_in_order(events "the skipped movie's"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[0,\"vector\",0,60\\]"
  "\"op\":\"SceneMovie::Skip\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(line ${events})
  if(line MATCHES "\\[2,\"vector\"|It ends here")
    message(FATAL_ERROR "the skipped movie played on to its last segment: ${line}")
  endif()
endforeach()

# A movie the list does not have (the gallery ends at 105, the story movies
# are 201 and 202).
road_run(${HOSTCORE} --disc ${DISC} --scene 200 150 --frames 100 --trace-events ${OUT}/unknown.jsonl
         --trace-calls QwSFScene::Load,TextRenderer::DrawTextPlain,SceneManager::AppendScene,SceneManager::PushScene,SceneManager::EndScene,SceneManager::ClearScenes)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the scene did not end for an unknown movie:\n${out}")
endif()
file(STRINGS ${OUT}/unknown.jsonl events REGEX "${events_regex}")
road_expect_in_order(events "the unknown movie's" "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(line ${events})
  if(line MATCHES "QwSFScene::Load|SceneMovie::Segment")
    message(FATAL_ERROR "a movie was loaded for a number the list lacks: ${line}")
  endif()
endforeach()
