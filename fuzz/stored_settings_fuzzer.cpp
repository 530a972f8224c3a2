// Stored settings: the settings store as a user, another program or a broken disk may leave it
// (any text or bytes as a value, folders where values belong, values missing), read by a new camera
// object, used by a snapshot and written back on release. Linux store layout: one folder per key
// below $XDG_CONFIG_HOME/Velmat/QuorixM41TQPLDSdk, one file per value.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "QuorixSdk.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;
using quorix::fuzz::FuzzInput;

// The keys and value names the library reads for camera number 0.
const char* const kKeys[] = {"Camera_00",      "Camera_00/Gain",    "Camera_00/Filter",
                             "Camera_00/Gray", "Camera_00/Size_00", "Camera_00/Size_01"};
const char* const kValues[] = {
    "Size",       "Color",    "SubSample", "WaitTime",   "Clock",     "TH",       "TV",
    "EH",         "EV",       "EHS",       "EVS",        "Buf",       "Global",   "ColorG1",
    "ColorR",     "ColorB",   "ColorG2",   "Exposure",   "V_Mirror",  "H_Mirror", "AutoIris",
    "Brightness", "Contrast", "Hue",       "Saturation", "Sharpness", "R_Gain",   "G_Gain",
    "B_Gain",     "Gamma",    "BayerMode", "Mode",       "GainR1",    "GainG1",   "GainG2",
    "GainB1",     "OffsetR1", "OffsetG1",  "OffsetG2",   "OffsetB1"};

fs::path StoreRoot() {
  return quorix::fuzz::ScratchFolder() / "config" / "Velmat" / "QuorixM41TQPLDSdk";
}

void ArrangeStore(FuzzInput& in) {
  std::error_code ignored;
  fs::remove_all(StoreRoot(), ignored);
  while (!in.empty()) {
    const fs::path key = StoreRoot() / kKeys[in.Below(std::size(kKeys))];
    const fs::path value = key / kValues[in.Below(std::size(kValues))];
    fs::create_directories(key, ignored);
    switch (in.Below(4)) {
      case 0:  // a folder where a value belongs
        fs::create_directories(value, ignored);
        break;
      case 1: {  // a number as the library writes it
        const std::string text = std::to_string(in.Value()) + "\n";
        std::ofstream(value, std::ios::binary) << text;
        break;
      }
      default: {  // any bytes
        const std::vector<uint8_t> bytes = in.Bytes(40);
        std::ofstream(value, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorix::fuzz::ResetCameras(1);
  FuzzInput in(data, size);
  const bool take_snapshot = in.Bool();
  ArrangeStore(in);
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  if (camera != 0) {
    if (take_snapshot) {
      static std::vector<uint8_t> image(1360 * 1024 * 8);
      Quorix_SnapShot(camera, image.data(), static_cast<int32_t>(image.size()), 1);
    }
    Quorix_Release(camera);
  }
  QuorixMessage message{};
  while (QuorixLinux_GetMessage(nullptr, &message, 0) == 1) {
  }
  return 0;
}
