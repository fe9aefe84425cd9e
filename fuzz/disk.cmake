geos_fuzz(NAME disk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/disk_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/disk_seeds.cc
          ${CMAKE_CURRENT_LIST_DIR}/disk_input.cc
  LIBS geos_yank)
