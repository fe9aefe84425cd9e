// The SDL window that shows the screen's frame, scaled by a whole factor when
// the desktop has room, and turns key events into DOS key codes. Only an X11
// or Wayland display counts: SDL's offscreen and dummy drivers show nothing
// to a user, and a program must never wait for keys that cannot come. A
// window that another client destroys, or an X connection that is lost,
// counts as a closed window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <setjmp.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/screen_model.h"
#include "host/screen_sdl_functions.h"

namespace geos {
namespace {

// SDL is loaded when the screen opens, not when GRAFOUT starts: Debian's
// library pulls in some fifty others (X11, Wayland, sound), which would
// cost every quiet run (/Q, as DISPATCH starts GRAFOUT) several
// milliseconds of start-up for nothing. The functions it binds:
// host/screen_sdl_functions.h.
struct SdlApi {
#define GEOS_SDL_POINTER(name) decltype(&::name) name = nullptr;
  GEOS_SDL_FUNCTIONS(GEOS_SDL_POINTER)
#undef GEOS_SDL_POINTER
};

SdlApi sdlApi;
bool sdlLoaded = false;

bool LoadSdl(std::string& failure) {
  if (sdlLoaded) return true;
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    failure = why != nullptr ? why : "no display";
    return false;
  }
#define GEOS_SDL_LOAD(name) \
  sdlApi.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (sdlApi.name == nullptr) { \
    failure = "SDL library without " #name; \
    return false; \
  }
  GEOS_SDL_FUNCTIONS(GEOS_SDL_LOAD)
#undef GEOS_SDL_LOAD
  sdlLoaded = true;
  return true;
}

const SdlApi& Sdl() { return sdlApi; }

// SDL's probes and the X libraries write their complaints to standard error;
// the suite writes nothing there, so it is pointed at /dev/null meanwhile.
class QuietStandardError {
 public:
  QuietStandardError() {
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

void DropLog(void*, int, SDL_LogPriority, const char*) {}

// ---- the X connection ----------------------------------------------------------
// Xlib's own handlers write to standard error and end the process: a
// protocol error (our window destroyed by another client) and a lost
// connection (the client killed, the server gone) alike, the second from
// inside Xlib, where ending the process runs SDL's teardown on a connection
// that is no more (it spins or crashes). Ours write nothing: a protocol
// error marks the window lost and returns; a lost connection jumps back to
// the step of ours that met it, and from then on nothing of SDL or Xlib is
// called again.
struct XlibApi {
  decltype(&::XSetErrorHandler) XSetErrorHandler = nullptr;
  decltype(&::XSetIOErrorHandler) XSetIOErrorHandler = nullptr;
  decltype(&::XGetGeometry) XGetGeometry = nullptr;
};

XlibApi xlib;
bool windowLost = false;
sigjmp_buf* stepInProgress = nullptr;

int OnProtocolError(Display*, XErrorEvent*) {
  windowLost = true;
  return 0;
}

int OnConnectionLost(Display*) {
  windowLost = true;
  if (stepInProgress != nullptr) siglongjmp(*stepInProgress, 1);
  // Lost outside any step (nothing of ours is talking to the server): end
  // as a closed window ends, without Xlib's words and its exit.
  _exit(2);
}

// The handlers of the Xlib that SDL's X11 driver loaded; false when it has
// none (a Wayland display).
bool InstallXlibHandlers() {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  xlib.XSetErrorHandler =
      reinterpret_cast<decltype(xlib.XSetErrorHandler)>(dlsym(library, "XSetErrorHandler"));
  xlib.XSetIOErrorHandler =
      reinterpret_cast<decltype(xlib.XSetIOErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
  xlib.XGetGeometry = reinterpret_cast<decltype(xlib.XGetGeometry)>(dlsym(library, "XGetGeometry"));
  if (xlib.XSetErrorHandler == nullptr || xlib.XSetIOErrorHandler == nullptr) return false;
  xlib.XSetErrorHandler(OnProtocolError);
  xlib.XSetIOErrorHandler(OnConnectionLost);
  return true;
}

struct ScanCode {
  SDL_Keycode key;
  int code;
};

// Extended keys: the scan codes a DOS keyboard read returns after the 0.
constexpr ScanCode kExtendedKeys[] = {
    {SDLK_UP, 72},   {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79},  {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},   {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},   {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
    {SDLK_F11, 133}, {SDLK_F12, 134},
};

// Shift, Ctrl and Alt give no code while they modify another key; pressed
// and released alone, they are a key press like any other (a "press a key"
// wait ends with them), as 0 and their PC scan code.
constexpr ScanCode kModifierKeys[] = {
    {SDLK_LSHIFT, 42}, {SDLK_RSHIFT, 54}, {SDLK_LCTRL, 29},
    {SDLK_RCTRL, 29},  {SDLK_LALT, 56},   {SDLK_RALT, 56},
};

// Keys whose DOS code is a control character; printable characters come
// from the text events, which follow the keyboard layout.
constexpr ScanCode kControlKeys[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
};

class SdlDisplay final : public ScreenDisplay {
 public:
  ~SdlDisplay() override { Close(); }

  bool Open(std::string& failure) override {
    if (!LoadSdl(failure)) return false;
    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays the shell's
    Sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    Sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The frame goes to the window's own pixels; a 3D renderer for 640 x 480
    // in 16 colours would only cost start-up time and memory.
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Sdl().SDL_LogSetOutputFunction(DropLog, nullptr);
    closed_ = false;
    QuietStandardError quiet;
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      failure = Sdl().SDL_GetError();
      if (failure.empty()) failure = "no display";
      Sdl().SDL_Quit();
      return false;
    }
    const char* driver = Sdl().SDL_GetCurrentVideoDriver();
    if (driver == nullptr ||
        (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
      failure = "no display";
      Close();
      return false;
    }
    if (std::strcmp(driver, "x11") == 0) InstallXlibHandlers();
    Step([&] {
      scale_ = ScaleFactor();
      window_ =
          Sdl().SDL_CreateWindow("GRAFOUT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kScreenWidth * scale_, kScreenHeight * scale_, SDL_WINDOW_SHOWN);
    });
    if (window_ == nullptr || windowLost) {
      failure = windowLost ? "window closed" : Sdl().SDL_GetError();
      Close();
      return false;
    }
    FindXWindow();
    picture_ = Sdl().SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                    SDL_PIXELFORMAT_XRGB8888);
    if (picture_ == nullptr) {
      failure = Sdl().SDL_GetError();
      Close();
      return false;
    }
    Sdl().SDL_StartTextInput();
    return true;
  }

  void Close() override {
    if (picture_ != nullptr) Sdl().SDL_FreeSurface(picture_);
    picture_ = nullptr;
    // A lost window is left as it is: SDL's teardown would wait for the
    // server to answer about a window or a connection that is gone.
    if (window_ != nullptr && !windowLost) {
      Step([&] {
        Sdl().SDL_DestroyWindow(window_);
        Sdl().SDL_PumpEvents();  // the window is gone before any text is printed
      });
    }
    window_ = nullptr;
    // The video subsystem stays up until the process ends: quitting it
    // unloads the X libraries, whose own caches would then look lost.
    frame_ = {};
  }

  void Present(std::span<const uint8_t> frame, const ScreenColours& colours) override {
    frame_ = frame;
    colours_ = colours;
    Step([&] { Show(); });
  }

  void SetTitle(const std::string& title) override {
    if (window_ != nullptr) Step([&] { Sdl().SDL_SetWindowTitle(window_, title.c_str()); });
  }

  bool Poll(std::deque<int>& keys) override {
    SDL_Event event;
    for (;;) {
      bool more = false;
      Step([&] { more = Sdl().SDL_PollEvent(&event) != 0; });
      if (!more) break;
      Handle(event, keys);
    }
    return !closed_;
  }

  void WaitKey(std::deque<int>& keys) override {
    std::size_t before = keys.size();
    while (keys.size() == before) {
      if (closed_) {
        keys.push_back(kKeyWindowClosed);
        return;
      }
      SDL_Event event;
      bool got = false;
      Step([&] { got = Sdl().SDL_WaitEventTimeout(&event, 200) != 0; });
      if (got) {
        Handle(event, keys);
      } else {
        CheckXWindow();
      }
    }
  }

 private:
  // Runs one step that may talk to the X server. When the connection is
  // lost inside it, Xlib's handler comes back here (the frames it leaves are
  // SDL's and Xlib's, which hold nothing to clean up); a lost window makes
  // the window closed, and no later step runs.
  template <typename Talk>
  void Step(Talk talk) {
    if (windowLost) {
      closed_ = true;
      return;
    }
    sigjmp_buf back;
    if (sigsetjmp(back, 0) == 0) {
      stepInProgress = &back;
      talk();
    }
    stepInProgress = nullptr;
    if (windowLost) closed_ = true;
  }

  // The X window under SDL's, asked for its size while waiting for keys:
  // when another client destroyed it, nothing else would tell.
  void FindXWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (xlib.XGetGeometry != nullptr && Sdl().SDL_GetWindowWMInfo(window_, &info) &&
        info.subsystem == SDL_SYSWM_X11) {
      xDisplay_ = info.info.x11.display;
      xWindow_ = info.info.x11.window;
    }
  }

  void CheckXWindow() {
    if (xDisplay_ == nullptr) return;
    Step([&] {
      Window root;
      int x, y;
      unsigned width, height, border, depth;
      xlib.XGetGeometry(xDisplay_, xWindow_, &root, &x, &y, &width, &height, &border, &depth);
    });
  }

  int ScaleFactor() {
    SDL_Rect bounds;
    if (Sdl().SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
    int factor = std::min(bounds.w / kScreenWidth, bounds.h / kScreenHeight);
    return std::clamp(factor, 1, 8);
  }

  void Show() {
    if (window_ == nullptr || picture_ == nullptr || frame_.size() < kScreenWidth * kScreenHeight)
      return;
    uint32_t mapped[kScreenColours];
    for (int i = 0; i < kScreenColours; ++i) {
      mapped[i] = Sdl().SDL_MapRGB(picture_->format, DisplayLevel(colours_[i].r),
                                   DisplayLevel(colours_[i].g), DisplayLevel(colours_[i].b));
    }
    if (Sdl().SDL_LockSurface(picture_) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture_->pixels) +
                                              y * picture_->pitch);
      const uint8_t* source = frame_.data() + y * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) row[x] = mapped[source[x] & 15];
    }
    Sdl().SDL_UnlockSurface(picture_);
    SDL_Surface* surface = Sdl().SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    SDL_Rect target{0, 0, kScreenWidth * scale_, kScreenHeight * scale_};
    if (scale_ == 1) {
      Sdl().SDL_UpperBlit(picture_, nullptr, surface, &target);
    } else {
      Sdl().SDL_UpperBlitScaled(picture_, nullptr, surface, &target);
    }
    Sdl().SDL_UpdateWindowSurface(window_);
  }

  void Handle(const SDL_Event& event, std::deque<int>& keys) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Step([&] { Show(); });
        }
        break;
      case SDL_TEXTINPUT:
        // Printable characters; code page 437 shares its lower half with ASCII.
        for (const char* p = event.text.text; *p != '\0'; ++p) {
          auto c = static_cast<unsigned char>(*p);
          if (c >= 0x20 && c < 0x7F) keys.push_back(c);
        }
        break;
      case SDL_KEYDOWN:
        KeyDown(event.key.keysym, event.key.repeat != 0, keys);
        break;
      case SDL_KEYUP:
        KeyUp(event.key.keysym, keys);
        break;
      default:
        break;
    }
  }

  static int ModifierCode(SDL_Keycode key) {
    for (const ScanCode& k : kModifierKeys)
      if (k.key == key) return k.code;
    return 0;
  }

  void KeyUp(const SDL_Keysym& keysym, std::deque<int>& keys) {
    const int code = ModifierCode(keysym.sym);
    if (code != 0 && code == lonelyModifier_) {
      keys.push_back(0);
      keys.push_back(code);
    }
    lonelyModifier_ = 0;
  }

  void KeyDown(const SDL_Keysym& keysym, bool repeat, std::deque<int>& keys) {
    // A modifier counts once it is released with no other key between; a
    // held one repeats without counting again.
    if (const int code = ModifierCode(keysym.sym); code != 0) {
      if (!repeat) lonelyModifier_ = code;
      return;
    }
    lonelyModifier_ = 0;
    for (const ScanCode& k : kExtendedKeys) {
      if (k.key == keysym.sym) {
        keys.push_back(0);
        keys.push_back(k.code);
        return;
      }
    }
    for (const ScanCode& k : kControlKeys) {
      if (k.key == keysym.sym) {
        keys.push_back(k.code);
        return;
      }
    }
    // Ctrl with a letter gives the control codes 1 to 26; it makes no text event.
    if ((keysym.mod & KMOD_CTRL) != 0 && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
      keys.push_back(static_cast<int>(keysym.sym - SDLK_a) + 1);
    }
  }

  SDL_Window* window_ = nullptr;
  Display* xDisplay_ = nullptr;  // X11 only
  Window xWindow_ = 0;
  SDL_Surface* picture_ = nullptr;
  bool closed_ = false;
  int lonelyModifier_ = 0;  // the scan code of a modifier held alone
  int scale_ = 1;
  std::span<const uint8_t> frame_;
  ScreenColours colours_{};
};

}  // namespace

std::unique_ptr<ScreenDisplay> MakeSdlDisplay() { return std::make_unique<SdlDisplay>(); }

}  // namespace geos

// In sanitizer builds: the session bus library that SDL's video start-up
// uses keeps a buffer it never frees; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
