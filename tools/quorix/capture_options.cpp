#include <cstdio>

#include "commands.h"

namespace quorix_tool {

const char* ColorModeName(int32_t bits) {
  switch (bits) {
    case 8:
      return "8-bit gray";
    case 16:
      return "16-bit gray (10-bit samples)";
    case 24:
      return "24-bit colour";
    case 32:
      return "32-bit colour";
    case 48:
      return "48-bit colour (10-bit samples)";
    case 64:
      return "64-bit colour (10-bit samples)";
    default:
      return "unknown colour mode";
  }
}

const char* ClockName(int32_t clock) {
  switch (clock) {
    case 0:
      return "normal (24 MHz)";
    case 1:
      return "half (12 MHz)";
    case 2:
      return "high (40 MHz)";
    default:
      return "unknown";
  }
}

int32_t ClockMegahertz(int32_t clock) {
  switch (clock) {
    case 0:
      return 24;
    case 1:
      return 12;
    case 2:
      return 40;
    default:
      return 0;
  }
}

std::string LibraryVersion() {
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
    int width = 0, height = 0, x = -1, y = -1;
    const int fields = std::sscanf(options.window.c_str(), "%dx%d+%d+%d", &width, &height, &x, &y);
    if (fields != 2 && fields != 4) {
      throw ToolError("--window takes WIDTHxHEIGHT or WIDTHxHEIGHT+X+Y, not " + options.window);
    }
    if (fields == 2) {  // centred on the sensor, on even pixels to keep the Bayer phase
      x = ((1360 - width) / 2) & ~1;
      y = ((1024 - height) / 2) & ~1;
    }
    session.Check(Quorix_SetCaptureWindowEx(h, 1360, x, width, 1024, y, height),
                  "capture window " + options.window);
  }
  if (options.clock) {
    if (*options.clock < 0 || *options.clock > 2) throw ToolError("--clock takes 0, 1 or 2");
    Quorix_SetHalfClock(h, *options.clock);
  }
  if (options.wait_ms) {
    if (*options.wait_ms < 0) throw ToolError("--wait-ms must not be negative");
    Quorix_SetWaitTime(h, *options.wait_ms);
  }
}

}  // namespace quorix_tool
