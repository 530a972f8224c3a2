// A scratch settings store for one test, or for a whole test process (the test main makes one, so
// test processes running in parallel never share settings): on Linux a fresh XDG_CONFIG_HOME in a
// temporary folder, on Windows a fresh QUORIX_TEST_SETTINGS_KEY, whose root key lies below the one
// the library keeps for tests. The variable is restored and the store removed afterwards; programs
// started meanwhile inherit it. The helpers read and arrange stored values without the library, by
// the store's documented layout: key paths below the root are written with backslashes
// ("Camera_00\\Gain").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scoped_environment.h"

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
#if defined(_WIN32)
  std::string FullPath(const std::string& key_path) const;
#endif
  std::string root_;  // Linux: the temporary folder; Windows: the root key below HKEY_CURRENT_USER
  ScopedEnvironment environment_;  // points the library at it
};

}  // namespace quorix::test
