// A scratch settings store for one test: on Linux a fresh XDG_CONFIG_HOME in a temporary folder
// (restored and removed afterwards), on Windows the library's root key deleted before and after
// (the Windows tests run in a scratch Wine prefix). The helpers read and arrange stored values
// without the library, by the store's documented layout: key paths below the root are written
// with backslashes ("Camera_00\\Gain").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorix::test {

class ScratchSettings {
 public:
  ScratchSettings();
  ~ScratchSettings();
  ScratchSettings(const ScratchSettings&) = delete;
  ScratchSettings& operator=(const ScratchSettings&) = delete;

  // Makes the key (and every key above it, the root included).
  void CreateKey(const std::string& key_path);
  // Removes the key with everything below it.
  void DeleteKey(const std::string& key_path);
  bool KeyExists(const std::string& key_path) const;
  void Write(const std::string& key_path, const std::string& value, int32_t number);
  std::optional<int32_t> Read(const std::string& key_path, const std::string& value) const;
  void DeleteValue(const std::string& key_path, const std::string& value);

#if !defined(_WIN32)
  // The folder of a key ("" is the root) and its value files, for tests of the Linux format.
  std::string KeyFolder(const std::string& key_path) const;
#endif

 private:
#if !defined(_WIN32)
  std::string folder_;
  std::optional<std::string> saved_config_home_;
#endif
};

}  // namespace quorix::test
