# Helpers shared by every folder: tools, unit tests beside their units,
# whole-program tests.

set(GEOS_TOOL_DIR ${CMAKE_BINARY_DIR}/bin)
set_property(GLOBAL PROPERTY GEOS_TOOLS "")

# geos_tool(NAME name [LOADS_LIBRARIES] SOURCES main.cc ... LIBS ...)
# Builds one program into bin/ and installs it. With the static runtime a
# tool is one static executable, which starts without the dynamic loader
# (a sixth of a millisecond a start, which DISPATCH pays for every file).
# It is a position-independent one: a plain static executable registers
# its unwind tables at start-up, and the first exception (every fatal
# message, --help) then sorts all of them, a millisecond; this one finds
# them through its table header as a dynamic program does, and keeps
# address randomisation. A tool that opens a shared library when it needs
# one (LOADS_LIBRARIES: libpng, SDL2) links only the C++ runtime
# statically, since dlopen needs the dynamic C library.
function(geos_tool)
  cmake_parse_arguments(T "LOADS_LIBRARIES" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} geos_clean_slate)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GEOS_TOOL_DIR})
  if(GEOS_STATIC_RUNTIME AND T_LOADS_LIBRARIES)
    target_link_options(${T_NAME} PRIVATE -static-libstdc++ -static-libgcc)
  elseif(GEOS_STATIC_RUNTIME)
    target_link_options(${T_NAME} PRIVATE -static-pie)
  endif()
  install(TARGETS ${T_NAME} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY GEOS_TOOLS ${T_NAME})
endfunction()

# Unit test programs whose shuffled run is known to fail because their
# tests still share state of the process; their <name>_shuffled case is
# shown as disabled. Empty it as the shared state goes.
set(GEOS_ORDER_DEPENDENT_TESTS "")

# geos_test(NAME name SOURCES a_test.cc ... LIBS ...)
# One GoogleTest program; every test case becomes a CTest case, each run in
# a process of its own. A unit test program (not e2e_) also runs whole
# once more, its tests shuffled and repeated (<name>_shuffled), so that a
# test that leans on what an earlier one left behind fails.
function(geos_test)
  if(NOT GEOS_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST)
  if(NOT T_NAME MATCHES "^e2e_")
    add_test(NAME ${T_NAME}_shuffled COMMAND ${T_NAME} --gtest_shuffle --gtest_repeat=2)
    if(T_NAME IN_LIST GEOS_ORDER_DEPENDENT_TESTS)
      set_tests_properties(${T_NAME}_shuffled PROPERTIES DISABLED TRUE)
    endif()
  endif()
endfunction()

# geos_fuzz(NAME name SOURCES target.cc seeds.cc LIBS ...)
# target.cc defines LLVMFuzzerTestOneInput; seeds.cc defines FuzzSeeds(),
# built with the fixture builders. Without GEOS_FUZZ the target is linked
# with a replay main and its seeds run as a CTest case; with GEOS_FUZZ
# (clang) it becomes a libFuzzer program <name>_fuzz, and <name>_replay
# --write-seeds DIR writes its seed corpus.
function(geos_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cc
                 ${PROJECT_SOURCE_DIR}/fuzz/fuzz_support.cc)
  target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS} geos_test_support)
  if(GEOS_FUZZ)
    target_compile_options(${F_NAME}_replay PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(${F_NAME}_fuzz ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/fuzz_support.cc)
    target_compile_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${F_NAME}_fuzz PRIVATE ${F_LIBS} geos_test_support)
  endif()
  if(GEOS_TESTS)
    add_test(NAME fuzz_${F_NAME}_seeds COMMAND ${F_NAME}_replay)
  endif()
endfunction()
