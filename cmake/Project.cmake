# Shared build helpers.

# Static libraries are thin archives: they name their objects instead of
# copying them (a sanitized overlay's are tens of megabytes), and ar writes
# the symbol index as it goes, so no ranlib pass rewrites them. Linkers read
# them as they do full archives; nothing copies one out of the build tree.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "")
endforeach()

# hs_add_subdirs(<dir>...): add each directory that already exists, so that
# parts of the tree can land one at a time.
function(hs_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# hs_test_compile_options(<target>): how test sources are compiled; they are
# most of every build's compile time, while the product code they call does
# the work at run time. Every build compiles them at -O0: the plain Release
# build's libraries stay at -O3 (that build is there for optimiser-dependent
# faults in the product code) and its test objects compile a quarter faster
# than at -O1; the sanitized libraries are at -O1, sanitized test sources take
# twice as long at -O1, and the ThreadSanitizer build's (RelWithDebInfo) half
# as long as at -O2. Builds with debug info keep line tables only (-g1:
# sanitizer reports keep file and line, the compile a fifth less time).
# Sanitized test sources keep AddressSanitizer and leave out the undefined-
# behaviour checks, two fifths of their compile (a test batch 81 -> 49 CPU
# seconds; the dynamic-type check alone was a quarter): those guard the
# arithmetic and casts of the test's own code and of the inline product code
# it instantiates, while the product libraries and every program built from
# them (the runner the roads use, the fuzz targets) keep every check. Memory
# errors are still caught everywhere.
function(hs_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0> "$<$<CONFIG:Debug,RelWithDebInfo>:-O0;-g1>")
  if(HS_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# hs_unity(<target> [OVERLAY]): compile the target's sources in batches of
# HS_UNITY_BATCH, each batch one generated source that includes its files by
# their path from the source root. CMake's own unity sources name the files
# by absolute path, so a second clone of the tree (CI's, the test-time
# bench's) missed the compiler cache on every batch; these read the same in
# every clone. Sources with options of their own compile alone, as with
# CMake's unity builds. The batches are made when the directory's list ends,
# after its set_source_files_properties calls.
# OVERLAY, for code linked into overlay images: before each file the batch
# defines HS_UNIT_ID, a name made from the file's path, from which the file's
# static initialiser (scene/common/StaticInit.h) takes names of its own; and
# files keep their order (a file compiled alone ends the batch before it), so
# the image's initialisers keep theirs. The target's HS_UNITY_SOURCES keeps
# its own sources: an image counts one initialiser a file.
function(hs_unity target)
  if(HS_UNITY_TESTS)
    set(overlay FALSE)
    if("OVERLAY" IN_LIST ARGN)
      set(overlay TRUE)
    endif()
    # A deferred call's arguments are read when it runs: the names go in now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL _hs_unity_batches [[${target}]] ${overlay})")
  endif()
endfunction()

function(_hs_unity_batches target overlay)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  set(alone)
  set(files)
  set(text "")
  set(i 0)
  set(n 0)
  foreach(s IN LISTS srcs)
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    set(own FALSE)
    foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(v ${abs} ${prop})
      if(v)
        set(own TRUE)
      endif()
    endforeach()
    if(own OR NOT abs MATCHES "\\.(cpp|cc|cxx)$" OR rel MATCHES "^\\.\\.")
      # In order, a compiled file alone ends the batch before it; headers and
      # other files the compiler does not see end none.
      if(overlay AND i GREATER 0 AND abs MATCHES "\\.(c|cpp|cc|cxx)$")
        _hs_unity_flush()
      endif()
      if(overlay)
        list(APPEND files ${abs})
      else()
        list(APPEND alone ${abs})
      endif()
      continue()
    endif()
    if(overlay)
      string(MAKE_C_IDENTIFIER "${rel}" id)
      string(APPEND text "#define HS_UNIT_ID ${id}\n#include \"${rel}\"\n#undef HS_UNIT_ID\n")
    else()
      string(APPEND text "#include \"${rel}\"\n")
    endif()
    math(EXPR i "${i} + 1")
    if(i EQUAL HS_UNITY_BATCH)
      _hs_unity_flush()
    endif()
  endforeach()
  if(i GREATER 0)
    _hs_unity_flush()
  endif()
  set_property(TARGET ${target} PROPERTY HS_UNITY_SOURCES ${srcs})
  set_property(TARGET ${target} PROPERTY SOURCES ${alone} ${files})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# Writes the batch gathered so far in _hs_unity_batches (text, i, n, files
# are its variables: a macro, so it sets them in the caller) and starts the
# next one. configure_file rewrites a batch only when its text changed, so
# the compiler cache and ninja see unchanged batches as unchanged.
macro(_hs_unity_flush)
  set(_out ${bin}/${target}.unity/batch_${n}.cpp)
  file(WRITE ${_out}.new "/* generated: one unity batch of ${target} */\n${text}")
  configure_file(${_out}.new ${_out} COPYONLY)
  list(APPEND files ${_out})
  set(text "")
  set(i 0)
  math(EXPR n "${n} + 1")
endmacro()

# hs_target_sources(<out> <target>): the target's own sources, also once
# hs_unity has put batches in their place.
function(hs_target_sources out target)
  get_target_property(srcs ${target} HS_UNITY_SOURCES)
  if(NOT srcs)
    get_target_property(srcs ${target} SOURCES)
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# hs_add_gtest(<name> SOURCES <files...> LIBS <libs...> [EXPORTS] [COST <seconds>] [SHARDS <n>])
# One test executable per library or overlay. CTest runs it as SHARDS shards
# (gtest's own sharding; one unless given), so the number of processes does
# not grow with the number of test cases; a failing shard prints the failing
# cases by name. A sanitized test program costs about half a CPU-second to
# start and end whatever it runs, most of a small program's run: shards are
# for an executable whose run takes more than a few seconds there, so that it
# runs beside the others instead of alone at the end.
# EXPORTS links the stand-in whole and exports it, for tests that load overlay images.
# COST is about what one shard takes in the sanitizer build: on a fresh build
# tree (no timings of an earlier run) ctest starts the costliest tests first,
# so that a long one does not run alone at the end.
function(hs_add_gtest name)
  cmake_parse_arguments(T "EXPORTS" "COST;SHARDS" "SOURCES;LIBS" ${ARGN})
  set(shards 1)
  if(T_SHARDS)
    set(shards ${T_SHARDS})
  endif()
  add_executable(${name} ${T_SOURCES})
  hs_test_compile_options(${name})
  hs_unity(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_EXPORTS)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,hostcore_lib>" ${CMAKE_DL_LIBS})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE 0 ${last})
    math(EXPR n "${i} + 1")
    add_test(NAME ${name}/${n}of${shards} COMMAND ${name} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name}/${n}of${shards} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};HS_BUILD_DIR=${CMAKE_BINARY_DIR};HS_DISC_DIR=${HS_DISC_DIR}")
    if(T_COST)
      set_tests_properties(${name}/${n}of${shards} PROPERTIES COST ${T_COST})
    endif()
  endforeach()
endfunction()

# hs_test_paths(<target> <NAME> <path> [<NAME> <path>...]): paths of the
# build a test reads (the source tree's data, the build's tools and outputs),
# each an `extern const char* const NAME` declared in the generated
# "test_paths.h" and defined in one small generated source of the target.
# As -D definitions they would differ in every clone of the tree, and every
# test source on that compile line would miss the compiler cache; this way
# only the small source does. Paths may hold generator expressions.
function(hs_test_paths target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.paths)
  set(decls "")
  set(defs "")
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "hs_test_paths(${target}): give pairs of a name and a path")
  endif()
  while(args)
    list(POP_FRONT args name value)
    string(APPEND decls "extern const char* const ${name};\n")
    string(APPEND defs "const char* const ${name} = \"${value}\";\n")
  endwhile()
  file(GENERATE OUTPUT ${dir}/test_paths.h
       CONTENT "/* generated: the paths ${target} reads */\n#pragma once\n${decls}")
  file(GENERATE OUTPUT ${dir}/test_paths.cpp
       CONTENT "/* generated: the paths ${target} reads */\n#include \"test_paths.h\"\n${defs}")
  target_sources(${target} PRIVATE ${dir}/test_paths.cpp)
  set_source_files_properties(${dir}/test_paths.cpp PROPERTIES GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# hs_add_bench(<name> SOURCES <files...> LIBS <libs...>)
function(hs_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
