/*
 * Keeps integer settings in the Windows registry under HKEY_CURRENT_USER. The root path is a fixed
 * constant; while a test's environment variable is set, it is instead a validated subkey of the
 * test root. A SettingsKey owns one open key handle, hands out child keys through Open and Create,
 * and reads and writes 4-byte DWORD values.
 */
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace quorix::platform {
namespace {

HKEY KeyOf(void* handle) {
  return static_cast<HKEY>(handle);
}

REGSAM AccessMask(SettingsAccess access) {
  // Every access other than kRead gets full access.
  return access == SettingsAccess::kRead ? KEY_READ : KEY_ALL_ACCESS;
}

HKEY OpenKey(HKEY parent, const char* name, SettingsAccess access) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, name, 0, AccessMask(access), &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

HKEY CreateKey(HKEY parent, const char* name) {
  HKEY key = nullptr;
  char no_class[] = "";
  // An existing key is opened rather than replaced.
  if (RegCreateKeyExA(parent, name, 0, no_class, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

bool IsTestKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// The root key's path below HKEY_CURRENT_USER; nothing when a test's key name is not valid.
std::optional<std::string> RootPath() {
  const char* test_key = std::getenv(kTestSettingsKeyVariable);
  if (test_key == nullptr) return std::string(kSettingsRootPath);
  const std::string name = test_key;
  // Only names of 1 to 64 letters, digits, '.', '_' and '-' are taken. For example, "run-1" gives
  // the test root path followed by \run-1, while a name holding a backslash yields nothing and so
  // an empty SettingsKey.
  if (name.empty() || name.size() > 64 ||
      !std::all_of(name.begin(), name.end(), IsTestKeyCharacter)) {
    return std::nullopt;
  }
  return std::string(kTestSettingsRootPath) + "\\" + name;
}

}  // namespace

// The handle is the open HKEY.
void SettingsKey::Reset() {
  if (handle_ != nullptr) RegCloseKey(KeyOf(handle_));
  handle_ = nullptr;
}

SettingsKey SettingsKey::OpenRoot(SettingsAccess access) {
  const auto path = RootPath();
  if (!path) return SettingsKey{};
  return SettingsKey{OpenKey(HKEY_CURRENT_USER, path->c_str(), access)};
}

SettingsKey SettingsKey::CreateRoot() {
  const auto path = RootPath();
  if (!path) return SettingsKey{};
  return SettingsKey{CreateKey(HKEY_CURRENT_USER, path->c_str())};
}

SettingsKey SettingsKey::Open(const std::string& name, SettingsAccess access) const {
  // An empty name is refused rather than opening this same key again.
  if (handle_ == nullptr || name.empty()) return SettingsKey{};
  return SettingsKey{OpenKey(KeyOf(handle_), name.c_str(), access)};
}

SettingsKey SettingsKey::Create(const std::string& name) const {
  if (handle_ == nullptr || name.empty()) return SettingsKey{};
  return SettingsKey{CreateKey(KeyOf(handle_), name.c_str())};
}

std::optional<int32_t> SettingsKey::Read(const std::string& name) const {
  if (handle_ == nullptr) return std::nullopt;
  // The value's type is not checked, but it must be exactly 4 bytes: a shorter one would leave
  // part of the number undefined, a longer one does not fit (ERROR_MORE_DATA).
  BYTE data[4] = {};
  DWORD size = sizeof data;
  if (RegQueryValueExA(KeyOf(handle_), name.c_str(), nullptr, nullptr, data, &size) !=
          ERROR_SUCCESS ||
      size != sizeof data) {
    return std::nullopt;
  }
  int32_t value = 0;
  // The bytes are copied into the integer in the byte order that REG_DWORD uses on little-endian
  // Windows.
  std::memcpy(&value, data, sizeof value);
  return value;
}

bool SettingsKey::Write(const std::string& name, int32_t value) const {
  if (handle_ == nullptr) return false;
  BYTE data[4];
  std::memcpy(data, &value, sizeof data);
  // The value is stored as REG_DWORD, the 4-byte type that Read accepts back; an existing value of
  // that name is overwritten.
  return RegSetValueExA(KeyOf(handle_), name.c_str(), 0, REG_DWORD, data, sizeof data) ==
         ERROR_SUCCESS;
}

}  // namespace quorix::platform
