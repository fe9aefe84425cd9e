geos_fuzz(NAME screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/screen_seeds.cc
  LIBS geos_grafout)
