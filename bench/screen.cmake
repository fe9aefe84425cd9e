add_executable(screen_bench ${CMAKE_CURRENT_LIST_DIR}/screen_bench.cc)
target_link_libraries(screen_bench PRIVATE geos_grafout geos_test_support benchmark::benchmark)
