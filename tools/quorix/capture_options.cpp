/*
 * Turns the tool's capture options into library calls, and gives names for colour modes, clocks
 * and the library version. ApplyCaptureOptions parses the --window text, centres a window that has
 * no position and range-checks --clock and --wait-ms before passing each on through the session.
 * Colour-mode and clock lookups search two fixed tables and return a placeholder name, "unknown"
 * format or 0 MHz for any value the tables lack.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "commands.h"

namespace quorix_tool {
namespace {

// A whole number from 0 to INT32_MAX at `at`, moving `at` past its digits; nothing for no digits
// or a larger number.
std::optional<int32_t> TakeNumber(const std::string& text, size_t& at) {
  int64_t value = 0;
  const size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Checked after every digit, so the 64-bit sum never goes more than one digit past INT32_MAX
    // and cannot overflow.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    ++at;
  }
  // Text with no digit at all, such as "x480", is refused rather than read as 0.
  if (at == start) return std::nullopt;
  return static_cast<int32_t>(value);
}

struct WindowText {
  int32_t width = 0, height = 0;
  std::optional<int32_t> x, y;  // both or neither
};

// "WxH" or "WxH+X+Y" and nothing more; nothing for any other text.
std::optional<WindowText> ParseWindow(const std::string& text) {
  size_t at = 0;
  // The character is consumed even when it does not match, which does no harm because every caller
  // gives up on false.
  const auto expect = [&](char c) { return at < text.size() && text[at++] == c; };
  WindowText window;
  const auto width = TakeNumber(text, at);
  if (!width || !expect('x')) return std::nullopt;
  const auto height = TakeNumber(text, at);
  if (!height) return std::nullopt;
  window.width = *width;
  window.height = *height;
  // "640x480" ends here and has no position.
  if (at == text.size()) return window;
  // Each position is stored as it parses; trailing text such as "640x480+0+0x" fails the last
  // check because at stops short of the end.
  if (!expect('+') || !(window.x = TakeNumber(text, at)) || !expect('+') ||
      !(window.y = TakeNumber(text, at)) || at != text.size()) {
    return std::nullopt;
  }
  return window;
}

}  // namespace

namespace {

struct ColorModeNames {
  int32_t bits;
  const char* name;
  const char* raw_pixel_format;  // ffmpeg's name for the layout of the mode's pixels
};
constexpr std::array<ColorModeNames, 6> kColorModes = {{
    {8, "8-bit gray", "gray"},
    {16, "16-bit gray (10-bit samples)", "gray10le"},
    {24, "24-bit colour", "bgr24"},
    {32, "32-bit colour", "bgr0"},
    {48, "48-bit colour (10-bit samples)", "bgr48le"},
    {64, "64-bit colour (10-bit samples)", "bgra64le"},
}};

const ColorModeNames* FindColorMode(int32_t bits) {
  const auto* mode = std::find_if(kColorModes.begin(), kColorModes.end(),
                                  [&](const ColorModeNames& m) { return m.bits == bits; });
  // A depth the table lacks, such as 12, gives nullptr.
  return mode != kColorModes.end() ? mode : nullptr;
}

struct ClockNames {
  const char* name;
  int32_t megahertz;
};
// By the clock's number, 0 to 2.
constexpr std::array<ClockNames, 3> kClocks = {{
    {"normal (24 MHz)", 24},
    {"half (12 MHz)", 12},
    {"high (40 MHz)", 40},
}};

const ClockNames* FindClock(int32_t clock) {
  // The clock number is the array index: 1 gives "half (12 MHz)", and 3 or -1 give nullptr.
  return clock >= 0 && clock < static_cast<int32_t>(kClocks.size()) ? &kClocks[clock] : nullptr;
}

}  // namespace

const char* ColorModeName(int32_t bits) {
  const ColorModeNames* mode = FindColorMode(bits);
  return mode != nullptr ? mode->name : "unknown colour mode";
}

const char* RawPixelFormat(int32_t bits) {
  const ColorModeNames* mode = FindColorMode(bits);
  return mode != nullptr ? mode->raw_pixel_format : "unknown";
}

const char* ClockName(int32_t clock) {
  const ClockNames* names = FindClock(clock);
  return names != nullptr ? names->name : "unknown";
}

int32_t ClockMegahertz(int32_t clock) {
  const ClockNames* names = FindClock(clock);
  return names != nullptr ? names->megahertz : 0;
}

std::string LibraryVersion() {
  // The top byte is the first field, the next byte the second and the low 16 bits the third:
  // 0x01020003 prints as "1.2.3".
  const auto version = static_cast<uint32_t>(Quorix_GetDllVersion());
  return std::to_string(version >> 24) + "." + std::to_string((version >> 16) & 0xFF) + "." +
         std::to_string(version & 0xFFFF);
}

void ApplyColorMode(Session& session, int32_t bits) {
  session.Check(Quorix_SetColorMode(session.handle(), bits), "colour mode " + std::to_string(bits));
}

void ApplyCaptureOptions(Session& session, const CaptureOptions& options) {
  const QuorixHandle h = session.handle();
  if (!options.window.empty()) {
    const std::optional<WindowText> window = ParseWindow(options.window);
    if (!window) {
      throw ToolError(
          "--window takes WIDTHxHEIGHT or WIDTHxHEIGHT+X+Y in whole numbers from 0 to " +
          std::to_string(std::numeric_limits<int32_t>::max()) + ", not " + options.window);
    }
    // Without a position: centred on the sensor, on even pixels to keep the Bayer phase. A window
    // larger than the sensor is left to the library to refuse.
    const int32_t x = window->x ? *window->x : ((1360 - std::min(window->width, 1360)) / 2) & ~1;
    const int32_t y = window->y ? *window->y : ((1024 - std::min(window->height, 1024)) / 2) & ~1;
    session.Check(Quorix_SetCaptureWindowEx(h, 1360, x, window->width, 1024, y, window->height),
                  "capture window " + options.window);
  }
  if (options.clock) {
    // The accepted range matches the three entries of kClocks.
    if (*options.clock < 0 || *options.clock > 2) throw ToolError("--clock takes 0, 1 or 2");
    Quorix_SetHalfClock(h, *options.clock);
  }
  if (options.wait_ms) {
    if (*options.wait_ms < 0) throw ToolError("--wait-ms must not be negative");
    Quorix_SetWaitTime(h, *options.wait_ms);
  }
}

}  // namespace quorix_tool
