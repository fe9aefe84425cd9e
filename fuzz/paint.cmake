geos_fuzz(NAME paint
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/paint_seeds.cc
  LIBS geos_grafout)
