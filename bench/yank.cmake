add_executable(yank_bench ${CMAKE_CURRENT_LIST_DIR}/yank_bench.cc)
target_link_libraries(yank_bench PRIVATE geos_yank geos_test_support benchmark::benchmark)
