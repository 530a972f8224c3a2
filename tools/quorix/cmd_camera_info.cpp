// list and info.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuorixExt.h"
#include "commands.h"
#include "settings_table.h"

namespace quorix_tool {
namespace {

// Where the library keeps a camera's settings on this system.
std::string SettingsLocation(int32_t camera_number) {
  char key[16];
  std::snprintf(key, sizeof key, "Camera_%02d", camera_number);
#if defined(_WIN32)
  return std::string("HKEY_CURRENT_USER\\Software\\Velmat\\QuorixM41TQPLDSdk\\") + key;
#else
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    base = std::string(home) + "/.config";
  }
  return base + "/Velmat/QuorixM41TQPLDSdk/" + key;
#endif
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

}  // namespace

int RunList(const SessionOptions& options) {
  Session session(options);
  std::vector<char> entries(32 * 256);
  const int32_t count = Quorix_EnumDevice(session.handle(), entries.data());
  std::printf("%d camera%s%s\n", count, count == 1 ? "" : "s",
              session.emulated() ? " (emulated)" : "");
  for (int32_t i = 0; i < 32; ++i) {
    char name[64] = {};
    if (Quorix_GetDeviceName(session.handle(), i, name, sizeof name) != 0) {
      std::printf("  %2d  %s\n", i, name);
    }
  }
  session.TakeErrorText();  // absent instances are not errors here
  return 0;
}

int RunInfo(const SessionOptions& options) {
  Session session(options);
  const QuorixHandle h = session.handle();
  QuorixCameraInfo info{};
  info.size = sizeof info;
  session.Check(Quorix_GetCameraInfo(h, &info), "camera information");
  char name[64] = {};
  Quorix_GetDeviceName(h, session.camera_number(), name, sizeof name);
  int32_t tw = 0, hs = 0, ew = 0, th = 0, vs = 0, eh = 0;
  Quorix_GetCaptureWindowEx(h, &tw, &hs, &ew, &th, &vs, &eh);
  int32_t clock_valid = 0;
  const int32_t clock = Quorix_GetHalfClock(h, &clock_valid);
  int32_t valid = 0;
  int32_t bits = 0;
  for (const Setting& s : Settings()) {
    if (std::string(s.name) == "color-mode") bits = s.get(h, &valid);
  }
  int32_t row_bytes = 0;
  const int64_t buffer = QuorixExt_GetBufferSize(h, 1, &row_bytes);
  const int32_t exposure_us = Quorix_GetRealExposureTime(h, &valid);
  const int32_t version = Quorix_GetDllVersion();

  std::printf("camera          %d: %s%s\n", session.camera_number(), name,
              session.emulated() ? " (emulated)" : "");
  std::printf("library         %d.%d.%d\n", (version >> 24) & 0xFF, (version >> 16) & 0xFF,
              version & 0xFFFF);
  std::printf("sensor          %d x %d pixels, Bayer mosaic, 10-bit samples\n", info.width,
              info.height);
  std::printf("gain range      %d to %d (512: unity)\n", info.gain_min, info.gain_max);
  std::printf("exposure range  %d to %d lines (now %d lines, %d us)\n", info.exposure_min,
              info.exposure_max, Quorix_GetExposureTime(h, &valid), exposure_us);
  std::printf("clock           %s\n", clock_valid ? ClockName(clock) : "not readable");
  std::printf("colour mode     %s\n", ColorModeName(bits));
  std::printf("capture window  %d x %d at (%d, %d) of %d x %d\n", ew, eh, hs, vs, tw, th);
  std::printf("image buffer    %lld bytes (%d bytes per row)\n", static_cast<long long>(buffer),
              row_bytes);
  std::printf("settings        %s\n", SettingsLocation(session.camera_number()).c_str());
  return 0;
}

}  // namespace quorix_tool
