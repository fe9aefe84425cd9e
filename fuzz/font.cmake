geos_fuzz(NAME font
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/font_seeds.cc
          ${CMAKE_CURRENT_LIST_DIR}/font_input.cc
  LIBS geos_fontout)
