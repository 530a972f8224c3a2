// The camera of the end-to-end programs: one emulated camera at the 40 MHz clock, full frame,
// wait time 0, colour mode 24 bits with every image step active, settings in a folder of the run.
#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"

namespace quorix_bench {

// A full frame transfer (1360 x 1024 pixels, whole 1024-pixel blocks) at one pixel a clock.
constexpr double kFrameTimeMs = 1392640.0 / 40000.0;

class EndToEndCamera {
 public:
  // `notify` receives the library's error messages; `speed` runs the camera's clock faster.
  EndToEndCamera(QuorixWindow notify, double speed) {
    // Settings go to a folder of this run, not to the user's own.
    settings_ = std::filesystem::temp_directory_path() /
                ("quorix-end-to-end-" + std::to_string(static_cast<long long>(std::time(nullptr))));
    std::filesystem::create_directories(settings_);
    setenv("XDG_CONFIG_HOME", settings_.c_str(), 1);
    QuorixEmu_Configure(1);
    handle_ = Quorix_Initialize(notify);
    if (handle_ == 0) return;
    Quorix_SetColorMode(handle_, 24);
    Quorix_SetHalfClock(handle_, 2);  // 40 MHz
    Quorix_SetWaitTime(handle_, 0);
    Quorix_SetMirrorH(handle_, 1);
    Quorix_SetMirrorV(handle_, 1);
    Quorix_SetAutoIris(handle_, 2);
    Quorix_SetBayerGainAuto(handle_, 1);
    Quorix_SetHue(handle_, 30);
    Quorix_SetSaturation(handle_, 40);
    Quorix_SetGamma(handle_, 150);
    Quorix_SetContrast(handle_, 30);
    Quorix_SetSharpness(handle_, 15);
    Quorix_SetBrightness(handle_, 40);
    QuorixEmu_SetSpeed(speed);
  }
  ~EndToEndCamera() {
    if (handle_ != 0) Quorix_Release(handle_);
    std::error_code ignored;
    std::filesystem::remove_all(settings_, ignored);
  }
  EndToEndCamera(const EndToEndCamera&) = delete;
  EndToEndCamera& operator=(const EndToEndCamera&) = delete;

  // 0 when the camera could not be opened or reported an error.
  QuorixHandle handle() const {
    return handle_ != 0 && Quorix_GetLastError(handle_) == 0 ? handle_ : 0;
  }

 private:
  std::filesystem::path settings_;
  QuorixHandle handle_ = 0;
};

}  // namespace quorix_bench
