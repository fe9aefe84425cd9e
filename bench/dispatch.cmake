add_executable(dispatch_bench ${CMAKE_CURRENT_LIST_DIR}/dispatch_bench.cc)
target_link_libraries(dispatch_bench PRIVATE geos_dispatch geos_test_support benchmark::benchmark)
