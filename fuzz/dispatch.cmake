geos_fuzz(NAME dispatch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatch_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/dispatch_seeds.cc
  LIBS geos_dispatch)
