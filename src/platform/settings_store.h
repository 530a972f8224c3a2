// The current user's settings store, with the registry's model: named keys in a tree below the
// library's root key, each key holding named 4-byte values read and written as signed 32-bit
// integers. Windows: the current user's registry. Linux: the root key is the directory
// $XDG_CONFIG_HOME/Velmat/QuorixM41TQPLDSdk (else ~/.config/...), every key below it a directory
// of the same name and every value a small text file of the same name holding the number in
// decimal ("512\n"; a person may edit it). A value is written to a temporary file in its key's
// directory (".NAME.XXXXXX") that is then renamed over the old one, so a reader or a second
// writer, in this process or another, never sees half a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorix::platform {

// The root key, relative to the current user's tree.
inline constexpr const char* kSettingsRootPath = "Software\\Velmat\\QuorixM41TQPLDSdk";

// Windows: test processes that share one registry each keep their settings apart by naming a key
// of their own in this environment variable (1 to 64 letters, digits, '.', '_' or '-'); the root
// is then that key below kTestSettingsRootPath, never anywhere else, and with any other value no
// settings are read or written. Linux tests set XDG_CONFIG_HOME instead.
inline constexpr const char* kTestSettingsKeyVariable = "QUORIX_TEST_SETTINGS_KEY";
inline constexpr const char* kTestSettingsRootPath = "Software\\Velmat\\QuorixM41TQPLDSdk Tests";

enum class SettingsAccess { kRead, kWrite };

// An open key; an empty object stands for a key that could not be opened or made. Opening or
// creating below an empty key gives an empty key, and its values read as missing.
class SettingsKey {
 public:
  SettingsKey() = default;
  ~SettingsKey() { Reset(); }
  SettingsKey(SettingsKey&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  SettingsKey& operator=(SettingsKey&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;

  // The root key if it exists.
  static SettingsKey OpenRoot(SettingsAccess access = SettingsAccess::kRead);
  // The root key, made with every missing key above it.
  static SettingsKey CreateRoot();

  // The existing key `name` (one path element) below this one.
  SettingsKey Open(const std::string& name, SettingsAccess access = SettingsAccess::kRead) const;
  // The key `name` below this one, made if it does not exist.
  SettingsKey Create(const std::string& name) const;

  // The value, or nothing when it is missing or is not a 4-byte value.
  std::optional<int32_t> Read(const std::string& name) const;
  // False when the value could not be written.
  bool Write(const std::string& name, int32_t value) const;

  explicit operator bool() const { return handle_ != nullptr; }

 private:
  explicit SettingsKey(void* handle) : handle_(handle) {}
  void Reset();

  void* handle_ = nullptr;  // backend's open key
};

}  // namespace quorix::platform
