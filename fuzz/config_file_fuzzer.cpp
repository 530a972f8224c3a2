// Configuration files: any bytes as the file that Quorix_LoadConfigFileA reads, through a camera
// made once per process.
#include <cstdint>
#include <fstream>
#include <string>

#include "QuorixSdk.h"
#include "fuzz_environment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The camera is made once per process and reused, so settings loaded from one input may still
  // hold for the next.
  static const QuorixHandle camera = [] {
    quorix::fuzz::ResetCameras(1);
    return Quorix_Initialize(nullptr);
  }();
  static const std::string path = (quorix::fuzz::ScratchFolder() / "config.bin").string();
  // The file is truncated so that a short input leaves no bytes of a longer earlier one.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Quorix_LoadConfigFileA(camera, path.c_str());
  for (int32_t id = 0; id < 64; ++id) {
    int32_t value = 0;
    Quorix_GetConfigFilter(camera, id, &value);
  }
  // Empties the camera's error history, so each input starts without earlier errors.
  while (Quorix_GetLastError(camera) != 0) {
  }
  QuorixMessage message{};
  while (QuorixLinux_GetMessage(nullptr, &message, 0) == 1) {
  }
  return 0;
}
