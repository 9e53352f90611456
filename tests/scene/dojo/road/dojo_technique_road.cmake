# The technique shops on the sample disc name their techniques: their rows'
# and the technique panel's texts are numbered texts, found under the key the
# shop builds (the prefix continued with the id's four digits).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPUNCH_PAD=<file> -P dojo_technique_road.cmake
#
# hostcore --scene 8 from the training save, DOWN and CIRCLE, opens the punch
# list; hostcore --scene 8 3 -1 0 the kick list. Neither asks the disc for a
# text it lacks (road_run), and the panel opens on technique 1 of its kind.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(dojo_technique_road.cmake HOSTCORE DISC OUT PUNCH_PAD)
set(training ${DISC}/prepared/training_at_the_dojo.sav)

road_run(${HOSTCORE} --disc ${DISC} --scene 8 --frames 160 --pad ${PUNCH_PAD} --load ${training}
         --trace-events ${OUT}/punch.jsonl --trace-calls CSENode::SetText)
file(STRINGS ${OUT}/punch.jsonl events REGEX "\"op\":\"(Dojo::OpenMenu|CSENode::SetText)\"")
road_expect_in_order(events "the punch list's"
  "Dojo::OpenMenu\",\"args\":.2," "\"Straight jab\"" "\"A quick jab\\.\"")

road_run(${HOSTCORE} --disc ${DISC} --scene 8 3 -1 0 --frames 30 --load ${training}
         --trace-events ${OUT}/kick.jsonl --trace-calls CSENode::SetText)
file(STRINGS ${OUT}/kick.jsonl events REGEX "\"op\":\"CSENode::SetText\"")
road_expect_in_order(events "the kick list's" "\"Front kick\"" "\"A straight kick to the body\\.\"")
