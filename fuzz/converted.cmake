geos_fuzz(NAME converted
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/converted_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/converted_seeds.cc
  LIBS geos_cvt)
