add_executable(fontout_bench ${CMAKE_CURRENT_LIST_DIR}/fontout_bench.cc)
target_link_libraries(fontout_bench PRIVATE geos_fontout geos_test_support benchmark::benchmark)
