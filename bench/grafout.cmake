add_executable(grafout_bench ${CMAKE_CURRENT_LIST_DIR}/grafout_bench.cc)
target_link_libraries(grafout_bench PRIVATE geos_grafout geos_test_support benchmark::benchmark)
