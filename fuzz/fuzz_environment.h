// What every fuzz target needs once per process: its own settings store and scratch folder (so a
// fuzzing run never touches the user's settings and parallel runs stay apart), and emulated
// cameras on a fast clock.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "QuorixEmu.h"

namespace quorix::fuzz {

// The scratch folder of this process; made, with the settings store below it, at the first call
// and removed at exit.
inline const std::filesystem::path& ScratchFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "quorix-fuzz-XXXXXX").string();
      if (mkdtemp(pattern.data()) != nullptr) path = pattern;
      setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// Fresh emulated cameras at instances 0 to cameras - 1, on a clock fast enough that the camera's
// protocol pauses and frame times cost next to nothing.
inline void ResetCameras(int32_t cameras) {
  ScratchFolder();
  QuorixEmu_Configure(cameras);
  QuorixEmu_SetSpeed(1000.0);
}

}  // namespace quorix::fuzz
