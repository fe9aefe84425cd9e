// The three ways a tool ends early, as exceptions that each tool's main
// catches once (RunTool). Destructors on the way out restore the terminal,
// close the screen and files before any text of the end is printed.
#pragma once

#include <cstdint>
#include <string>

namespace geos {

// Fatal and ShowUsage: the text is already composed; code is 1 or 2.
struct ToolExit {
  int code;
  std::string lines;  // printed by RunTool after clean-up, may be empty
};

// An input or output failure that has no message of its own (a read error
// after a file was opened, a failed write), a failed range check, a broken
// invariant: "INTERN [Run-time error N at SSSS:OOOO]".
struct InternalFailure {
  int number;
  uint16_t segment;  // the unit that failed (kUnit... below)
  uint16_t offset;   // the operating system's error number, or a code of the unit
  // A failed write of a file (a full disk): the file as named and the
  // system's reason, which the message gives instead of the number.
  std::string file{};
  std::string reason{};
};

// Failure numbers, after the classic run-time error numbers of DOS tools.
inline constexpr int kReadFault = 100;
inline constexpr int kWriteFault = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kRangeFault = 201;
inline constexpr int kUnknownFault = 255;

// Units named in the place of an internal failure.
inline constexpr uint16_t kUnitFrame = 1;
inline constexpr uint16_t kUnitFiles = 2;
inline constexpr uint16_t kUnitConsole = 3;
inline constexpr uint16_t kUnitProcess = 4;
inline constexpr uint16_t kUnitScreen = 5;
inline constexpr uint16_t kUnitTool = 6;

[[noreturn]] void RaiseInternal(int number, uint16_t segment, uint16_t offset);
// A write (or the close that ends it) of the file failed with the
// operating system's error number err.
[[noreturn]] void RaiseWriteFailure(const std::string& file, int err, uint16_t segment);

}  // namespace geos
