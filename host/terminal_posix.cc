#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "frame/charset.h"
#include "frame/output.h"
#include "host/locale.h"
#include "host/terminal.h"

namespace geos {
namespace {

// How long the rest of an escape sequence may take to arrive after ESC; a
// lone ESC key sends nothing more.
constexpr int kEscapeWaitMs = 50;

struct Terminal {
  bool started = false;
  int ttyFd = -1;                        // the controlling terminal, or -1
  bool stdoutIsTty = false;              // reports and prompts share the screen
  Charset ttyCharset = Charset::kCp437;  // of prompts written to the terminal itself
  termios saved{};
  int pendingScan = -1;  // second code of an extended key
  bool scripted = false;
  std::string input;  // buffered bytes of standard input or the script
  std::size_t inputPos = 0;
  bool inputEnded = false;
  // Answers piped in come a line each ("y", line end, "n", line end): the
  // line end after a key ends that answer and is not a key of its own
  // (which would answer the next question with Enter).
  bool keyLineOpen = false;
  // Bytes typed on the terminal ahead of the answer they belong to (a key
  // and a new name in one burst), read off before it left key mode.
  std::string typedAhead;
  // The prompt of the line being asked for, shown again after a stop and
  // continue: the shell has written over the screen meanwhile, and the
  // terminal dropped what was typed of the line at the stop.
  std::string linePrompt;
};
Terminal term;

// Set by the handlers when the program is continued after a stop.
volatile sig_atomic_t continued = 0;

// A pipe the handlers write a byte into when they set `continued`: the
// terminal is read only when it or this pipe has something, so that a stop
// that came just before the read still shows the prompt again at once
// (a flag alone is missed when the signal falls between its test and the
// read, which then waits for a key).
volatile sig_atomic_t wakeWrite = -1;
int wakeRead = -1;

void WakeReader() {
  if (wakeWrite < 0) return;
  const char byte = 0;
  ssize_t written = ::write(wakeWrite, &byte, 1);  // full already: a wake is waiting
  (void)written;
}

void DrainWake() {
  char bytes[64];
  while (::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

void OpenWakePipe() {
  if (wakeRead >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = fds[0];
  wakeWrite = fds[1];
}

// Set while the terminal is in key mode; read by the signal handlers, which
// also get both settings: the one found and the key mode.
volatile sig_atomic_t rawActive = 0;
termios savedForSignal{};
termios rawForSignal{};
volatile sig_atomic_t signalTtyFd = -1;

void RestoreFromSignal(int sig) {
  if (rawActive && signalTtyFd >= 0) {
    tcsetattr(signalTtyFd, TCSANOW, &savedForSignal);
    rawActive = 0;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

// Key mode again after a stop, when it was on and the program is back in
// the foreground (in the background, setting the terminal would stop it
// again and take the terminal from the shell).
void ResumeKeyMode() {
  if (rawActive && signalTtyFd >= 0 && tcgetpgrp(signalTtyFd) == getpgrp()) {
    tcsetattr(signalTtyFd, TCSANOW, &rawForSignal);
  }
}

void InstallHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Ctrl-Z: the shell gets the terminal back as it was found, then the
// program stops as it would by default; when it is continued, key mode is
// set again, so that the next key is read as a key and not as a line.
void StopWithTerminalRestored(int sig) {
  int savedErrno = errno;
  if (rawActive && signalTtyFd >= 0) tcsetattr(signalTtyFd, TCSANOW, &savedForSignal);
  signal(sig, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);  // stopped here until continued
  InstallHandler(sig, StopWithTerminalRestored);
  ResumeKeyMode();
  continued = 1;
  WakeReader();
  errno = savedErrno;
}

// A continue after a stop the program could not see coming (SIGSTOP).
void ContinueInKeyMode(int) {
  int savedErrno = errno;
  ResumeKeyMode();
  continued = 1;
  WakeReader();
  errno = savedErrno;
}

void InstallRestorers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct Handler {
    int sig;
    void (*handler)(int);
  };
  const Handler handlers[] = {{SIGINT, RestoreFromSignal},         {SIGTERM, RestoreFromSignal},
                              {SIGHUP, RestoreFromSignal},         {SIGQUIT, RestoreFromSignal},
                              {SIGTSTP, StopWithTerminalRestored}, {SIGCONT, ContinueInKeyMode}};
  for (const Handler& h : handlers) {
    struct sigaction old {};
    sigaction(h.sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // keep what a parent asked for
    InstallHandler(h.sig, h.handler);
  }
  std::atexit(RestoreTerminal);
}

void Start() {
  if (term.started) return;
  term.started = true;
  if (term.scripted) return;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (!isatty(fd) || tcgetattr(fd, &term.saved) != 0) {
    ::close(fd);
    return;
  }
  term.ttyFd = fd;
  // /dev/tty is a device of its own; standard output is the same terminal
  // when it is a terminal whose foreground group can be asked, which only
  // the controlling terminal answers.
  term.stdoutIsTty = isatty(STDOUT_FILENO) && tcgetpgrp(STDOUT_FILENO) != -1;
  term.ttyCharset = ChooseCharset(CharsetChoice(), true, LocaleUsesUtf8());
  savedForSignal = term.saved;
  signalTtyFd = fd;
  OpenWakePipe();
  InstallRestorers();
}

// Key mode: no line editing and no echo; Ctrl-C still interrupts.
void EnterKeyMode() {
  if (term.ttyFd < 0 || rawActive) return;
  termios raw = term.saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawForSignal = raw;
  rawActive = 1;
  tcsetattr(term.ttyFd, TCSANOW, &raw);
}

void ShowLinePromptAgain() {
  if (!continued) return;
  continued = 0;
  // In the background the shell still has the screen; the next continue
  // in the foreground shows it.
  if (term.linePrompt.empty() || tcgetpgrp(term.ttyFd) != getpgrp()) return;
  PromptText(term.linePrompt);
}

// One byte from the terminal, or -1 (hang-up, end of input).
int TtyByte() {
  if (!term.typedAhead.empty()) {
    auto c = static_cast<unsigned char>(term.typedAhead.front());
    term.typedAhead.erase(0, 1);
    return c;
  }
  for (;;) {
    pollfd ready[2] = {{term.ttyFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const int n = ::poll(ready, wakeRead >= 0 ? 2 : 1, -1);
    if (n < 0 && errno != EINTR) return -1;
    if (n < 0 || (wakeRead >= 0 && (ready[1].revents & POLLIN))) {
      if (wakeRead >= 0) DrainWake();
      ShowLinePromptAgain();
      continue;
    }
    unsigned char c;
    ssize_t got = ::read(term.ttyFd, &c, 1);
    if (got == 1) return c;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      ShowLinePromptAgain();
      continue;
    }
    return -1;
  }
}

bool TtyByteWaiting() {
  if (!term.typedAhead.empty()) return true;
  pollfd p{term.ttyFd, POLLIN, 0};
  return ::poll(&p, 1, kEscapeWaitMs) > 0 && (p.revents & POLLIN);
}

int InputByte();

// The next byte of input after a key: the rest of the key's line is its
// line end, which is passed over.
int InputByteAfterKey() {
  int c = InputByte();
  if (term.keyLineOpen) {
    term.keyLineOpen = false;
    if (c == '\r') c = InputByte();
    if (c == '\n') c = InputByte();
  }
  return c;
}

// One byte of standard input (or of the script), or -1 at its end.
int InputByte() {
  if (term.inputPos < term.input.size()) {
    return static_cast<unsigned char>(term.input[term.inputPos++]);
  }
  if (term.scripted || term.inputEnded) return -1;
  term.input.clear();
  term.inputPos = 0;
  std::array<char, 4096> chunk;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (n > 0) {
      term.input.assign(chunk.data(), static_cast<std::size_t>(n));
      return static_cast<unsigned char>(term.input[term.inputPos++]);
    }
    if (n < 0 && errno == EINTR) continue;
    term.inputEnded = true;  // closed, exhausted or unreadable: nothing more comes
    return -1;
  }
}

// The DOS scan codes of the keys that terminals send as escape sequences.
struct EscapeKey {
  const char* sequence;  // what follows ESC
  int scan;
};
constexpr EscapeKey kEscapeKeys[] = {
    {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},    {"[F", 79},
    {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},   {"OH", 71},    {"OF", 79},
    {"[1~", 71},  {"[2~", 82},  {"[3~", 83},  {"[4~", 79},  {"[5~", 73},   {"[6~", 81},
    {"[7~", 71},  {"[8~", 79},  {"OP", 59},   {"OQ", 60},   {"OR", 61},    {"OS", 62},
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63},  {"[17~", 64},
    {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68}, {"[23~", 133}, {"[24~", 134},
    {"[[A", 59},  {"[[B", 60},  {"[[C", 61},  {"[[D", 62},  {"[[E", 63},
};

// The rest of an escape sequence: "[" or "O", parameters, a final letter or
// "~". Modifier parameters (";5") are dropped, so Ctrl+Up is Up.
std::string ReadEscapeTail() {
  std::string seq;
  while (seq.size() < 16 && TtyByteWaiting()) {
    int c = TtyByte();
    if (c < 0) break;
    seq += static_cast<char>(c);
    if (seq.size() == 1) continue;
    if (seq == "[[") continue;
    if (c >= 0x40 && c <= 0x7E) break;
  }
  std::size_t semi = seq.find(';');
  if (semi != std::string::npos && !seq.empty()) seq = seq.substr(0, semi) + seq.back();
  if (seq.size() == 3 && seq[0] == '[' && seq[1] == '1' && seq[2] >= 'A') seq.erase(1, 1);
  return seq;
}

int TtyKey() {
  for (;;) {
    EnterKeyMode();
    int c = TtyByte();
    if (c != kKeyEscape) {
      if (c == '\n') c = kKeyEnter;
      return c;
    }
    std::string seq = ReadEscapeTail();
    if (seq.empty()) return kKeyEscape;
    for (const EscapeKey& key : kEscapeKeys) {
      if (seq == key.sequence) {
        term.pendingScan = key.scan;
        return 0;
      }
    }
    // A sequence of a key DOS never had: it is not a key press here.
  }
}

// What was typed in key mode and not read yet joins typedAhead: switching
// the terminal to line mode would leave it without its line end (Enter is
// a carriage return in key mode), and the line would never end.
void TakeTypedAhead() {
  if (!rawActive) return;
  for (;;) {
    pollfd p{term.ttyFd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    std::array<char, 256> chunk;
    ssize_t n = ::read(term.ttyFd, chunk.data(), chunk.size());
    if (n <= 0) return;
    term.typedAhead.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

std::optional<std::string> CutLine(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineInput) line.resize(kMaxLineInput);
  return line;
}

}  // namespace

void StartTerminal() {
  RestoreTerminal();
  if (term.ttyFd >= 0) ::close(term.ttyFd);
  signalTtyFd = -1;
  term = Terminal{};
}

void UseScriptedInput(std::string bytes) {
  StartTerminal();
  term.scripted = true;
  term.input = std::move(bytes);
}

int ReadKey() {
  Start();
  FlushOutput();
  if (term.pendingScan >= 0) {
    int scan = term.pendingScan;
    term.pendingScan = -1;
    return scan;
  }
  if (term.ttyFd >= 0) return TtyKey();
  int c = InputByteAfterKey();
  if (c == '\n' || c == '\r') {
    // An empty line: Enter. "\r\n" is one Enter.
    if (c == '\r' && term.inputPos < term.input.size() && term.input[term.inputPos] == '\n') {
      ++term.inputPos;
    }
    return kKeyEnter;
  }
  if (c >= 0) term.keyLineOpen = true;
  return c;
}

std::optional<std::string> ReadLine() {
  Start();
  FlushOutput();
  term.pendingScan = -1;
  std::string line;
  if (term.ttyFd >= 0) {
    // A line typed ahead in key mode was not echoed: it is shown as the
    // answer. Whole, it is the line; else it begins the line, and the rest
    // is typed in the terminal's own line mode, edited and seen as typed.
    TakeTypedAhead();
    std::size_t end = term.typedAhead.find_first_of("\r\n");
    if (end != std::string::npos) {
      line = term.typedAhead.substr(0, end);
      bool crlf = term.typedAhead.compare(end, 2, "\r\n") == 0;
      term.typedAhead.erase(0, end + (crlf ? 2 : 1));
      term.linePrompt.clear();
      RestoreTerminal();
      PromptText(line + "\n");
      return CutLine(std::move(line));
    }
    line = std::move(term.typedAhead);
    term.typedAhead.clear();
    RestoreTerminal();
    if (!line.empty()) PromptText(line);
    for (;;) {
      int c = TtyByte();
      if (c < 0) {
        term.linePrompt.clear();
        if (line.empty()) return std::nullopt;
        break;
      }
      if (c == '\n') {
        // The terminal's echo ended the prompt's line on the screen.
        if (term.stdoutIsTty) NoteLineEnded();
        break;
      }
      line += static_cast<char>(c);
    }
    term.linePrompt.clear();
    return CutLine(std::move(line));
  }
  for (int c = InputByteAfterKey();; c = InputByte()) {
    if (c < 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  auto cut = CutLine(std::move(line));
  WriteText(*cut);
  WriteLine();
  return cut;
}

void PromptText(std::string_view text) {
  Start();
  FlushOutput();
  if (term.ttyFd < 0 || term.stdoutIsTty) {
    WriteText(text);
    FlushOutput();
    return;
  }
  std::string shown;
  AppendInCharset(shown, text, term.ttyCharset);
  text = shown;
  while (!text.empty()) {
    ssize_t n = ::write(term.ttyFd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the screen is gone; the answer decides nothing here
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AskForKey(std::string_view prompt) {
  Start();
  EnterKeyMode();
  PromptText(prompt);
}

void AskForLine(std::string_view prompt) {
  Start();
  TakeTypedAhead();
  RestoreTerminal();
  // A stop from before the prompt is shown needs no prompt again; one from
  // the moment it is on the screen does, also before the line is read.
  continued = 0;
  if (wakeRead >= 0) DrainWake();
  PromptText(prompt);
  term.linePrompt = prompt;
}

bool PromptsApart() {
  Start();
  return term.ttyFd >= 0 && !term.stdoutIsTty;
}

void RestoreTerminal() {
  if (rawActive && term.ttyFd >= 0) {
    tcsetattr(term.ttyFd, TCSANOW, &term.saved);
  }
  rawActive = 0;
}

}  // namespace geos
