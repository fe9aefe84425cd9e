geos_fuzz(NAME scrap
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrap_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/scrap_seeds.cc
  LIBS geos_grafout)
