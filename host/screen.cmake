# The graphics screen: our model of the 640 x 480, 16-colour screen, shown in
# an SDL window. Only GRAFOUT links it. The 8 x 8 text glyphs are taken at
# build time from a console font (console-setup-linux's VGA8 fonts).
find_package(SDL2 REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(GEOS_SCREEN_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH
    "8x8 console font (PSF) whose code page 437 glyphs the screen's text uses")
if(NOT EXISTS ${GEOS_SCREEN_FONT})
  message(FATAL_ERROR "screen font ${GEOS_SCREEN_FONT} not found: install console-setup-linux (scripts/setup)")
endif()

set(screen_glyphs ${CMAKE_CURRENT_BINARY_DIR}/screen_glyphs.cc)
add_custom_command(
  OUTPUT ${screen_glyphs}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/screen_font.py ${GEOS_SCREEN_FONT} ${screen_glyphs}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screen_font.py ${GEOS_SCREEN_FONT}
  COMMENT "Screen glyphs from ${GEOS_SCREEN_FONT}")

# The glyph table alone, also used by the demo's sample font.
add_library(geos_screen_glyphs STATIC ${screen_glyphs})
add_library(geos_screen STATIC screen_model.cc screen_sdl.cc)
target_include_directories(geos_screen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(geos_screen PUBLIC geos_screen_glyphs)
# SDL's headers only: the library is loaded when the screen opens
# (screen_sdl.cc), so that runs without the screen start fast.
if(TARGET SDL2::SDL2)
  target_include_directories(geos_screen PRIVATE
                             $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
else()
  target_include_directories(geos_screen PRIVATE ${SDL2_INCLUDE_DIRS})
endif()
target_link_libraries(geos_screen PRIVATE ${CMAKE_DL_LIBS})

geos_test(NAME screen_test SOURCES screen_model_test.cc LIBS geos_screen)
