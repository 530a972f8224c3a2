#include "settings_table.h"

#include <array>

#include "QuorixExt.h"

namespace quorix_tool {
namespace {

// Adapters for the settings whose getters and setters do not have the filter values' shape.
int32_t GetColorMode(QuorixHandle c, int32_t* valid) {
  // Quorix_GetColorMode answers 8, 10, 24, 32, 42 or 58; the tool speaks bits per pixel.
  const int32_t code = Quorix_GetColorMode(c);
  *valid = code >= 0;
  switch (code) {
    case 10:
      return 16;
    case 42:
      return 48;
    case 58:
      return 64;
    default:
      return code;
  }
}
// A getter that cannot fail: the value is always valid.
template <int32_t (*Get)(QuorixHandle)>
int32_t AlwaysValid(QuorixHandle c, int32_t* valid) {
  *valid = 1;
  return Get(c);
}
// A getter that answers a negative value on failure.
template <int32_t (*Get)(QuorixHandle)>
int32_t ValidIfNotNegative(QuorixHandle c, int32_t* valid) {
  const int32_t value = Get(c);
  *valid = value >= 0;
  return value;
}
// A switch: the library takes any value, only 0 and 1 mean something.
template <int32_t (*Set)(QuorixHandle, int32_t)>
int32_t ZeroOrOne(QuorixHandle c, int32_t v) {
  return v < 0 || v > 1 ? 0 : Set(c, v);
}
// Colour mode, wait time and clock live in the stored video format, which the next camera object
// loads: a value only set on this one would be gone before the next capture.
template <int32_t (*Set)(QuorixHandle, int32_t)>
int32_t ThenSaveVideoFormat(QuorixHandle c, int32_t value) {
  return Set(c, value) != 0 ? QuorixExt_SaveVideoFormat(c) : 0;
}

int32_t SetWaitTime(QuorixHandle c, int32_t ms) {
  // A negative pause is refused without an error of its own.
  return ms < 0 ? 0 : Quorix_SetWaitTime(c, ms);
}
int32_t SetClock(QuorixHandle c, int32_t clock) {
  // The library takes any value; only 0, 1 and 2 mean something.
  return clock < 0 || clock > 2 ? 0 : Quorix_SetHalfClock(c, clock);
}

// Defaults are those the library gives a camera with nothing stored.
const std::array kSettings = {
    Setting{"brightness", "-255 to 255", 0, true, Quorix_GetBrightness, Quorix_SetBrightness},
    Setting{"contrast", "-127 to 127", 0, true, Quorix_GetContrast, Quorix_SetContrast},
    Setting{"hue", "-360 to 360", 0, true, Quorix_GetHue, Quorix_SetHue},
    Setting{"saturation", "-255 to 255", 0, true, Quorix_GetSaturation, Quorix_SetSaturation},
    Setting{"sharpness", "0 to 30", 0, true, Quorix_GetSharpness, Quorix_SetSharpness},
    Setting{"gamma", "0 to 200 (100: none)", 100, true, Quorix_GetGamma, Quorix_SetGamma},
    Setting{"bayer-gain-red", "0 to 400 percent", 100, true, Quorix_GetBayerGainRed,
            Quorix_SetBayerGainRed},
    Setting{"bayer-gain-green", "0 to 400 percent", 100, true, Quorix_GetBayerGainGreen,
            Quorix_SetBayerGainGreen},
    Setting{"bayer-gain-blue", "0 to 400 percent", 100, true, Quorix_GetBayerGainBlue,
            Quorix_SetBayerGainBlue},
    Setting{"bayer-gain-auto", "0 off, 1 on", 0, false, Quorix_GetBayerGainAuto,
            Quorix_SetBayerGainAuto},
    Setting{"bayer-mode", "0 to 3 (demosaic method)", 2, true, Quorix_GetBayerMode,
            Quorix_SetBayerMode},
    Setting{"global-gain", "0 to 1023 (512: unity)", 512, true, Quorix_GetGlobalGain,
            Quorix_SetGlobalGain},
    Setting{"exposure-us", "microseconds at the clock of the next capture (sets shutter)",
            std::nullopt, true, Quorix_GetRealExposureTime, Quorix_SetRealExposureTime},
    Setting{"shutter", "3 to 1070, runs backwards: larger is a shorter exposure", 64, true,
            Quorix_GetExposureTime, Quorix_SetExposureTime},
    Setting{"gray-mode", "0 to 2", 0, true, Quorix_GetGrayMode, Quorix_SetGrayMode},
    Setting{"gray-gain-r", "0 to 255 (128: unity)", 128, true, Quorix_GetGrayGainR,
            Quorix_SetGrayGainR},
    Setting{"gray-gain-g1", "0 to 255 (128: unity)", 128, true, Quorix_GetGrayGainG1,
            Quorix_SetGrayGainG1},
    Setting{"gray-gain-g2", "0 to 255 (128: unity)", 128, true, Quorix_GetGrayGainG2,
            Quorix_SetGrayGainG2},
    Setting{"gray-gain-b", "0 to 255 (128: unity)", 128, true, Quorix_GetGrayGainB,
            Quorix_SetGrayGainB},
    Setting{"gray-offset-r", "-255 to 255", 0, true, Quorix_GetGrayOffsetR, Quorix_SetGrayOffsetR},
    Setting{"gray-offset-g1", "-255 to 255", 0, true, Quorix_GetGrayOffsetG1,
            Quorix_SetGrayOffsetG1},
    Setting{"gray-offset-g2", "-255 to 255", 0, true, Quorix_GetGrayOffsetG2,
            Quorix_SetGrayOffsetG2},
    Setting{"gray-offset-b", "-255 to 255", 0, true, Quorix_GetGrayOffsetB, Quorix_SetGrayOffsetB},
    Setting{"mirror-h", "0 or 1", 0, true, AlwaysValid<Quorix_GetMirrorH>,
            ZeroOrOne<Quorix_SetMirrorH>},
    Setting{"mirror-v", "0 or 1", 0, true, AlwaysValid<Quorix_GetMirrorV>,
            ZeroOrOne<Quorix_SetMirrorV>},
    Setting{"auto-iris", "0 off, 1 by exposure, 2 by gain", 0, true, Quorix_GetAutoIris,
            Quorix_SetAutoIris},
    Setting{"color-mode", "8, 16, 24, 32, 48 or 64 bits per pixel", std::nullopt, true,
            GetColorMode, ThenSaveVideoFormat<Quorix_SetColorMode>},
    // The clock the next capture gives the sensor, not the one it runs at since the last capture.
    Setting{"clock", "0 normal (24 MHz), 1 half (12 MHz), 2 high (40 MHz)", std::nullopt, true,
            ValidIfNotNegative<QuorixExt_GetClock>, ThenSaveVideoFormat<SetClock>},
    Setting{"wait-time", "ms of pause per frame in continuous capture", std::nullopt, true,
            ValidIfNotNegative<Quorix_GetWaitTime>, ThenSaveVideoFormat<SetWaitTime>},
};

}  // namespace

std::span<const Setting> Settings() {
  return kSettings;
}

const Setting* FindSetting(const std::string& name) {
  for (const Setting& s : kSettings) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

}  // namespace quorix_tool
