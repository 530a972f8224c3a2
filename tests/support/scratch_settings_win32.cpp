/*
 * Keeps the settings store in the registry under HKEY_CURRENT_USER: each object owns a uniquely
 * named key below kTestRoot, gives the library that name through QUORIX_TEST_SETTINGS_KEY, and
 * deletes the whole tree on destruction. Key paths passed to the helpers are relative to that key.
 */
#include <windows.h>

#include <atomic>
#include <random>

#include "scratch_settings.h"

namespace quorix::test {
namespace {

// The library keeps the settings of a test's key below this one.
const std::string kTestRoot = "Software\\Velmat\\QuorixM41TQPLDSdk Tests";

std::string UniqueKeyName() {
  static std::atomic<int> counter{0};
  // The process id, a random number and a per-process counter keep names apart across parallel
  // processes and across objects in one process.
  std::random_device random;
  return "scratch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(random()) + "-" +
         std::to_string(counter++);
}

}  // namespace

ScratchSettings::ScratchSettings()
    : root_(kTestRoot + "\\" + UniqueKeyName()),
      environment_("QUORIX_TEST_SETTINGS_KEY", root_.substr(root_.rfind('\\') + 1)) {}

ScratchSettings::~ScratchSettings() {
  RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
}

std::string ScratchSettings::FullPath(const std::string& key_path) const {
  return key_path.empty() ? root_ : root_ + "\\" + key_path;
}

void ScratchSettings::CreateKey(const std::string& key_path) {
  HKEY key = nullptr;
  // RegCreateKeyExA makes missing keys along the path; the handle is not needed and is closed at
  // once, and a failure is ignored.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, FullPath(key_path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegCloseKey(key);
  }
}

void ScratchSettings::DeleteKey(const std::string& key_path) {
  RegDeleteTreeA(HKEY_CURRENT_USER, FullPath(key_path).c_str());
}

bool ScratchSettings::KeyExists(const std::string& key_path) const {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, FullPath(key_path).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

void ScratchSettings::Write(const std::string& key_path, const std::string& value, int32_t number) {
  // The bit pattern is kept, so -1 is stored as 0xFFFFFFFF and Read turns it back into -1.
  DWORD data = static_cast<DWORD>(number);
  RegSetKeyValueA(HKEY_CURRENT_USER, FullPath(key_path).c_str(), value.c_str(), REG_DWORD, &data,
                  sizeof data);
}

std::optional<int32_t> ScratchSettings::Read(const std::string& key_path,
                                             const std::string& value) const {
  DWORD data = 0;
  DWORD size = sizeof data;
  // RRF_RT_DWORD rejects values of any other type; like a missing value, they give no value.
  if (RegGetValueA(HKEY_CURRENT_USER, FullPath(key_path).c_str(), value.c_str(), RRF_RT_DWORD,
                   nullptr, &data, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return static_cast<int32_t>(data);
}

void ScratchSettings::DeleteValue(const std::string& key_path, const std::string& value) {
  RegDeleteKeyValueA(HKEY_CURRENT_USER, FullPath(key_path).c_str(), value.c_str());
}

}  // namespace quorix::test
