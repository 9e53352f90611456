# From the title's movie menu to a movie and back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DROAD=<dir of pad scripts> -P title_road.cmake
#
# hostcore --scene 0 6 0 1 opens the title's movie list on chapter 0; CIRCLE
# chooses its first movie: the title queues {4, 1, 0, 0} then {0, 6, 0, 1},
# scene 4 plays movie 1 through its three segments to its end, and the title
# is entered again in its movie state.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT ROAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "title_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
road_run(${HOSTCORE} --disc ${DISC} --scene 0 6 0 1 --frames 1500 --load ${DISC}/prepared/movie_options.sav
         --pad ${ROAD}/title_movie.pad --trace-events ${OUT}/title.jsonl
         --trace-calls SceneManager::AppendScene,SceneManager::EndScene)
if(NOT out MATCHES "scene 0 \\(title\\) args 6 0 1\nscene 4 \\(movie\\) args 1 0 0\nscene 0 \\(title\\) args 6 0 1\n")
  message(FATAL_ERROR "the run did not go from the title to movie 1 and back:\n${out}")
endif()
file(STRINGS ${OUT}/title.jsonl events
     REGEX "\"op\":\"(SceneMovie::Segment|SceneManager::(Append|End)Scene|OverlayLoader::ConstructScene|TitleStateManager::ChangeState)\"")
road_expect_in_order(events "the title's"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[4,1,0,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[0,6,0,1\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"SceneMovie\"\\]"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[0,\"vector\",[0-9,]+\\]"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[1,\"video\",[0-9,]+\\]"
  "\"op\":\"SceneMovie::Segment\",\"args\":\\[2,\"vector\",[0-9,]+\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"SceneTitle\"\\]"
  "\"op\":\"TitleStateManager::ChangeState\",\"args\":\\[6,0,1,[0-9]+\\]")
