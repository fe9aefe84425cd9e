// PNG files read through the libpng the encoder loads (png_api.h). libpng
// reports errors through a callback that must not return; it jumps back
// with longjmp into the function that set the jump, and the functions
// below that set one hold nothing with a destructor.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "host/png_api.h"
#include "host/png_decoder.h"
#include "host/png_encoder.h"

namespace geos {
namespace {

struct Decoding {
  std::span<const uint8_t> bytes;
  std::size_t at = 0;
  bool outOfMemory = false;
  std::string message;
};

[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  auto* decoding = static_cast<Decoding*>(PngFunctions().png_get_error_ptr(png));
  try {
    decoding->message = text != nullptr ? text : "";
  } catch (const std::bad_alloc&) {
    decoding->outOfMemory = true;
  }
  PngFunctions().png_longjmp(png, 1);
  std::abort();  // png_longjmp does not return
}

void OnWarning(png_structp, png_const_charp) {}  // nothing goes to standard error

void OnRead(png_structp png, png_bytep data, std::size_t length) {
  auto* decoding = static_cast<Decoding*>(PngFunctions().png_get_io_ptr(png));
  if (decoding->bytes.size() - decoding->at < length) OnError(png, "cut short");
  std::memcpy(data, decoding->bytes.data() + decoding->at, length);
  decoding->at += length;
}

// The header and the transformations to 8-bit RGBA; false when libpng
// failed. The jump target of the header.
bool ReadHeader(png_structp png, png_infop info, Decoding& decoding, uint32_t& width,
                uint32_t& height, int& passes) {
  const PngApi& api = PngFunctions();
  if (setjmp(*api.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  api.png_set_read_fn(png, &decoding, OnRead);
  api.png_set_user_limits(png, 1u << 25, 1u << 25);
  api.png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colourType = 0, interlace = 0;
  api.png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const bool transparency = api.png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  api.png_set_expand(png);
  if (transparency) api.png_set_tRNS_to_alpha(png);
  api.png_set_scale_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) api.png_set_gray_to_rgb(png);
  if (!alpha && !transparency) api.png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  passes = api.png_set_interlace_handling(png);
  api.png_read_update_info(png, info);
  width = w;
  height = h;
  return api.png_get_rowbytes(png, info) == std::size_t{w} * 4;
}

// Every pass over every row into the pixels; false when libpng failed.
bool ReadRows(png_structp png, uint8_t* pixels, uint32_t width, uint32_t height, int passes) {
  const PngApi& api = PngFunctions();
  if (setjmp(*api.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < height; ++y)
      api.png_read_row(png, pixels + std::size_t{y} * width * 4, nullptr);
  }
  return true;
}

// Each row of a file that is not interlaced into one line that is handed
// on; false when libpng failed. The caller's function does not jump.
bool ReadRowsOneByOne(png_structp png, uint8_t* row, uint32_t height, const PngLines& lines) {
  const PngApi& api = PngFunctions();
  if (setjmp(*api.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  for (uint32_t y = 0; y < height; ++y) {
    api.png_read_row(png, row, nullptr);
    lines.line(row);
  }
  return true;
}

}  // namespace

PngDecoding DecodePngLines(std::span<const uint8_t> bytes, uint64_t mostPixels,
                           const PngLines& lines) {
  PngDecoding result;
  if (auto failure = LoadPng()) {
    result.error = *failure;
    result.noLibrary = true;
    return result;
  }
  const PngApi& api = PngFunctions();
  Decoding decoding{bytes};
  png_structp png =
      api.png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, OnError, OnWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = api.png_create_info_struct(png);
  if (info == nullptr) {
    api.png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::bad_alloc();
  }
  int passes = 1;
  bool read = ReadHeader(png, info, decoding, result.width, result.height, passes);
  if (read && uint64_t{result.width} * result.height > mostPixels) {
    result.tooLarge = true;
  } else if (read) {
    // What the caller's functions throw ends the decoding here, its
    // structures freed; libpng's own jumps end in the reading functions.
    try {
      lines.start(result.width, result.height);
      const std::size_t rowBytes = std::size_t{result.width} * 4;
      if (passes == 1) {
        std::vector<uint8_t> row(rowBytes);
        read = ReadRowsOneByOne(png, row.data(), result.height, lines);
      } else {
        std::vector<uint8_t> whole(rowBytes * result.height, 0);
        read = ReadRows(png, whole.data(), result.width, result.height, passes);
        for (uint32_t y = 0; read && y < result.height; ++y) lines.line(&whole[y * rowBytes]);
      }
    } catch (...) {
      api.png_destroy_read_struct(&png, &info, nullptr);
      throw;
    }
  }
  api.png_destroy_read_struct(&png, &info, nullptr);
  if (decoding.outOfMemory) throw std::bad_alloc();
  if (!read) result.error = decoding.message.empty() ? "damaged" : decoding.message;
  return result;
}

PngDecoding DecodePng(std::span<const uint8_t> bytes, uint64_t mostPixels) {
  // The lines gathered into one picture; a damaged one keeps no pixels.
  std::vector<uint8_t> rgba;
  std::size_t rowBytes = 0;
  PngDecoding result = DecodePngLines(
      bytes, mostPixels,
      {.start =
           [&](uint32_t width, uint32_t height) {
             rowBytes = std::size_t{width} * 4;
             rgba.reserve(rowBytes * height);
           },
       .line = [&](const uint8_t* row) { rgba.insert(rgba.end(), row, row + rowBytes); }});
  if (result.error.empty()) result.rgba = std::move(rgba);
  return result;
}

}  // namespace geos
