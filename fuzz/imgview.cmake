geos_fuzz(NAME imgview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imgview_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/imgview_seeds.cc
          ${CMAKE_CURRENT_LIST_DIR}/disk_input.cc
  LIBS geos_imgview)
