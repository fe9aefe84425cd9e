add_executable(prosout_bench ${CMAKE_CURRENT_LIST_DIR}/prosout_bench.cc)
target_link_libraries(prosout_bench PRIVATE geos_prosout geos_test_support benchmark::benchmark)
