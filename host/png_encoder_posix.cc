// PNG files through Debian's libpng, bound when the first one is encoded
// (png_api.h: opened with dlopen, or linked in). libpng reports its errors
// through a callback that must not return; it jumps back with longjmp into the one function that set the jump, which
// holds nothing with a destructor.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <new>

#include "frame/failure.h"
#include "host/png_api.h"
#include "host/png_encoder.h"

namespace geos {
namespace {

// The library belongs to the process: loaded once, as the dynamic loader
// holds it, for the encoder and the decoder alike.
PngApi pngApi;
bool pngLoaded = false;
std::string libraryName = kPngSystemLibrary;

// zlib's fastest level: on pictures of 16 colours it packs within a few
// per cent of the default level in half the time (zlib takes nearly all of
// a PNG run). Rows are not filtered: for indexed pictures the filters gain
// little and cost passes over every line.
constexpr int kCompressionLevel = 1;

// What the callbacks reach through libpng's pointers.
struct Encoding {
  std::vector<uint8_t>* out;
  bool outOfMemory = false;
  std::string message;
};

[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  auto* encoding = static_cast<Encoding*>(pngApi.png_get_error_ptr(png));
  // A failed allocation here counts as exhausted memory.
  try {
    encoding->message = text != nullptr ? text : "";
  } catch (const std::bad_alloc&) {
    encoding->outOfMemory = true;
  }
  pngApi.png_longjmp(png, 1);
  std::abort();  // png_longjmp does not return
}

void OnWarning(png_structp, png_const_charp) {}  // nothing goes to standard error

void OnWrite(png_structp png, png_bytep data, std::size_t length) {
  auto* encoding = static_cast<Encoding*>(pngApi.png_get_io_ptr(png));
  try {
    encoding->out->insert(encoding->out->end(), data, data + length);
    return;
  } catch (const std::bad_alloc&) {
    encoding->outOfMemory = true;
  }
  OnError(png, "out of memory");
}

void OnFlush(png_structp) {}

// The file's chunks, written into `encoding->out`. The jump target: false
// when libpng failed.
bool WriteChunks(png_structp png, png_infop info, const PngPicture& picture, Encoding& encoding) {
  png_color colours[16] = {};
  const int count = static_cast<int>(picture.palette.size() < 16 ? picture.palette.size() : 16);
  for (int i = 0; i < count; ++i)
    colours[i] = {picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue};
  if (setjmp(*pngApi.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  pngApi.png_set_write_fn(png, &encoding, OnWrite, OnFlush);
  pngApi.png_set_IHDR(png, info, picture.width, picture.height, 4, PNG_COLOR_TYPE_PALETTE,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  pngApi.png_set_PLTE(png, info, colours, count);
  pngApi.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  pngApi.png_set_compression_level(png, kCompressionLevel);
  pngApi.png_write_info(png, info);
  const std::size_t rowBytes = PngRowBytes(picture.width);
  for (uint32_t y = 0; y < picture.height; ++y)
    pngApi.png_write_row(png, picture.pixels.data() + y * rowBytes);
  pngApi.png_write_end(png, nullptr);
  return true;
}

}  // namespace

PngApi& PngFunctions() { return pngApi; }

std::optional<std::string> LoadPng() {
  if (pngLoaded) return std::nullopt;
  if (auto failure = BindPng(pngApi, libraryName)) return failure;
  pngLoaded = true;
  return std::nullopt;
}

std::optional<std::string> EncodePng(const PngPicture& picture, std::vector<uint8_t>& out) {
  out.clear();
  if (picture.pixels.size() < PngRowBytes(picture.width) * picture.height)
    RaiseInternal(kRangeFault, kUnitTool, 3);
  if (auto failure = LoadPng()) return failure;
  Encoding encoding{&out};
  png_structp png =
      pngApi.png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnError, OnWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = pngApi.png_create_info_struct(png);
  const bool noInfo = info == nullptr;
  const bool written = !noInfo && WriteChunks(png, info, picture, encoding);
  pngApi.png_destroy_write_struct(&png, &info);
  if (encoding.outOfMemory || noInfo) throw std::bad_alloc();
  if (written) return std::nullopt;
  out.clear();
  return "png: " + encoding.message;
}

void UsePngLibrary(const std::string& soname) {
  libraryName = soname.empty() ? std::string(kPngSystemLibrary) : soname;
  pngLoaded = false;
}

}  // namespace geos
