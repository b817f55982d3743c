# Small helpers shared by the folders' CMakeLists files.

# Adds every sub-folder of the current folder that has a CMakeLists.txt (tests/, tools/, fuzz/, bench/).
function(zelva_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# zelva_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS x])
# A GoogleTest executable whose cases are registered one by one with CTest.
function(zelva_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES LABELS "${T_LABELS}")
endfunction()

# zelva_fuzz(NAME SOURCES a.cpp LIBS lib1 [SEEDS_TARGET t])
# A libFuzzer target named fuzz_NAME. Its seed corpus, if any, is written by the build into
# ${CMAKE_BINARY_DIR}/fuzz-seeds/NAME (the test script passes that folder to the fuzzer).
function(zelva_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
