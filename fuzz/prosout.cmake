geos_fuzz(NAME prosout
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prosout_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/prosout_seeds.cc
  LIBS geos_prosout)
