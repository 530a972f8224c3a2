// list and info.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "QuorixExt.h"
#include "commands.h"
#include "settings_table.h"

namespace quorix_tool {
namespace {

// Where the library keeps a camera's settings on this system.
std::string SettingsLocation(int32_t camera_number) {
  char key[16];
  // Camera 3 gives "Camera_03"; snprintf truncates rather than writes past the 16 bytes.
  std::snprintf(key, sizeof key, "Camera_%02d", camera_number);
#if defined(_WIN32)
  return std::string("HKEY_CURRENT_USER\\Software\\Velmat\\QuorixM41TQPLDSdk\\") + key;
#else
  std::string base;
  // XDG_CONFIG_HOME counts only when it is an absolute path; a relative or empty value falls back
  // to HOME plus "/.config".
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    base = std::string(home) + "/.config";
  }
  // With neither variable usable, base stays empty and the path starts at the root directory.
  return base + "/Velmat/QuorixM41TQPLDSdk/" + key;
#endif
}

}  // namespace

int RunList(const SessionOptions& options, bool json) {
  Session session(options);
  // Room for 32 entries of 256 bytes each; only the count returned is used, and the names come
  // from the loop below.
  std::vector<char> entries(32 * 256);
  const int32_t count = Quorix_EnumDevice(session.handle(), entries.data());
  nlohmann::json cameras = nlohmann::json::array();
  // Each of the 32 camera numbers is probed, and a nonzero result adds that number to the list, so
  // the list can hold a different number of entries than count.
  for (int32_t i = 0; i < 32; ++i) {
    char name[64] = {};
    if (Quorix_GetDeviceName(session.handle(), i, name, sizeof name) != 0) {
      cameras.push_back({{"number", i}, {"name", name}});
    }
  }
  session.TakeErrorText();  // absent instances are not errors here
  if (json) {
    const nlohmann::json out = {
        {"count", count}, {"emulated", session.emulated()}, {"cameras", cameras}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  std::printf("%d camera%s%s\n", count, count == 1 ? "" : "s",
              session.emulated() ? " (emulated)" : "");
  for (const auto& camera : cameras) {
    std::printf("  %2d  %s\n", camera["number"].get<int>(),
                camera["name"].get<std::string>().c_str());
  }
  return 0;
}

int RunInfo(const SessionOptions& options, bool json) {
  Session session(options);
  const QuorixHandle h = session.handle();
  QuorixCameraInfo info{};
  info.size = sizeof info;
  session.Check(Quorix_GetCameraInfo(h, &info), "camera information");
  char name[64] = {};
  Quorix_GetDeviceName(h, session.camera_number(), name, sizeof name);
  int32_t tw = 0, hs = 0, ew = 0, th = 0, vs = 0, eh = 0;
  // Total, offset and extent for each axis, width first: tw, hs and ew, then th, vs and eh, the
  // order the printout below uses.
  Quorix_GetCaptureWindowEx(h, &tw, &hs, &ew, &th, &vs, &eh);
  // What the next capture gives the sensor: the stored video format's clock.
  const int32_t clock = QuorixExt_GetClock(h);
  int32_t valid = 0;
  int32_t bits = 0;
  for (const Setting& s : Settings()) {
    // Read through the settings table by name, so info shows the same value as "get color-mode";
    // bits stays 0 if the table has no such entry.
    if (std::string(s.name) == "color-mode") bits = s.get(h, &valid);
  }
  int32_t row_bytes = 0;
  // row_bytes receives the bytes per row alongside the total size returned.
  const int64_t buffer = QuorixExt_GetBufferSize(h, 1, &row_bytes);
  const int32_t exposure_us = Quorix_GetRealExposureTime(h, &valid);
  const int32_t shutter = Quorix_GetExposureTime(h, &valid);
  const std::string settings = SettingsLocation(session.camera_number());

  if (json) {
    // nlohmann::json keeps object keys sorted, so the fields come out in alphabetical order, not
    // the order written here.
    const nlohmann::json out = {
        {"camera", session.camera_number()},
        {"name", name},
        {"emulated", session.emulated()},
        {"library_version", LibraryVersion()},
        {"sensor", {{"width", info.width}, {"height", info.height}, {"bits", 10}}},
        {"gain",
         {{"value", Quorix_GetGlobalGain(h, &valid)},
          {"min", info.gain_min},
          {"max", info.gain_max},
          {"unity", 512}}},
        {"exposure_us", exposure_us},
        {"shutter", {{"value", shutter}, {"min", info.exposure_min}, {"max", info.exposure_max}}},
        {"clock", {{"mode", clock}, {"mhz", ClockMegahertz(clock)}}},
        {"color_mode_bits", bits},
        {"window",
         {{"x", hs},
          {"y", vs},
          {"width", ew},
          {"height", eh},
          {"total_width", tw},
          {"total_height", th}}},
        {"buffer_bytes", buffer},
        {"row_bytes", row_bytes},
        {"settings", settings}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  std::printf("camera          %d: %s%s\n", session.camera_number(), name,
              session.emulated() ? " (emulated)" : "");
  std::printf("library         %s\n", LibraryVersion().c_str());
  std::printf("sensor          %d x %d pixels, Bayer mosaic, 10-bit samples\n", info.width,
              info.height);
  std::printf("gain range      %d to %d (512: unity)\n", info.gain_min, info.gain_max);
  // Exposure in microseconds depends on the clock, so both are printed together; the raw shutter
  // value follows.
  std::printf("exposure        %d us at the %s clock\n", exposure_us, ClockName(clock));
  std::printf("shutter         %d (%d to %d; larger is a shorter exposure)\n", shutter,
              info.exposure_min, info.exposure_max);
  std::printf("clock           %s, from the next capture on\n", ClockName(clock));
  std::printf("colour mode     %s\n", ColorModeName(bits));
  std::printf("capture window  %d x %d at (%d, %d) of %d x %d\n", ew, eh, hs, vs, tw, th);
  // Cast to long long so the value matches %lld whatever type int64_t is.
  std::printf("image buffer    %lld bytes (%d bytes per row)\n", static_cast<long long>(buffer),
              row_bytes);
  std::printf("settings        %s\n", settings.c_str());
  return 0;
}

}  // namespace quorix_tool
