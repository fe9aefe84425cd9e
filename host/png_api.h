// Inside the PNG encoder and decoder: the libpng functions they call, as one table, and
// the two ways to fill it. png_bind_dlopen.cc opens the system's shared
// library when the first PNG is encoded or decoded, so that a tool writing none never
// loads it; png_bind_linked.cc takes the functions of a libpng linked into
// the program (a static tool, which cannot open libraries). A program links
// exactly one of them. Includes libpng's header: not for use outside host/.
#pragma once

#include <png.h>

#include <optional>
#include <string>

namespace geos {

#define GEOS_PNG_FUNCTIONS(X) \
  X(png_create_info_struct) \
  X(png_create_write_struct) \
  X(png_destroy_write_struct) \
  X(png_get_error_ptr) \
  X(png_get_io_ptr) \
  X(png_longjmp) \
  X(png_set_IHDR) \
  X(png_set_PLTE) \
  X(png_set_compression_level) \
  X(png_set_filter) \
  X(png_set_longjmp_fn) \
  X(png_set_write_fn) \
  X(png_write_end) \
  X(png_write_info) \
  X(png_write_row) \
  X(png_create_read_struct) \
  X(png_destroy_read_struct) \
  X(png_set_read_fn) \
  X(png_set_user_limits) \
  X(png_read_info) \
  X(png_get_IHDR) \
  X(png_get_valid) \
  X(png_set_expand) \
  X(png_set_scale_16) \
  X(png_set_gray_to_rgb) \
  X(png_set_tRNS_to_alpha) \
  X(png_set_add_alpha) \
  X(png_set_interlace_handling) \
  X(png_read_update_info) \
  X(png_get_rowbytes) \
  X(png_read_row)

struct PngApi {
#define GEOS_PNG_POINTER(name) decltype(&::name) name = nullptr;
  GEOS_PNG_FUNCTIONS(GEOS_PNG_POINTER)
#undef GEOS_PNG_POINTER
};

inline constexpr const char* kPngSystemLibrary = "libpng16.so.16";

// The table of the process, filled when the library is loaded (LoadPng of
// png_encoder.h): one library a process, as one dynamic loader.
PngApi& PngFunctions();

// Fills the table; the reason when it cannot. libraryName: the shared
// library to open (the linked binding has none to open and ignores it).
std::optional<std::string> BindPng(PngApi& api, const std::string& libraryName);

}  // namespace geos
