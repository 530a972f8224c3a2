#include <windows.h>

#include "scratch_settings.h"

namespace quorix::test {
namespace {

const std::string kRoot = "Software\\Velmat\\QuorixM41TQPLDSdk";

std::string FullPath(const std::string& key_path) {
  return key_path.empty() ? kRoot : kRoot + "\\" + key_path;
}

}  // namespace

ScratchSettings::ScratchSettings() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kRoot.c_str());
}

ScratchSettings::~ScratchSettings() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kRoot.c_str());
}

void ScratchSettings::CreateKey(const std::string& key_path) {
  HKEY key = nullptr;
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
  DWORD data = static_cast<DWORD>(number);
  RegSetKeyValueA(HKEY_CURRENT_USER, FullPath(key_path).c_str(), value.c_str(), REG_DWORD, &data,
                  sizeof data);
}

std::optional<int32_t> ScratchSettings::Read(const std::string& key_path,
                                             const std::string& value) const {
  DWORD data = 0;
  DWORD size = sizeof data;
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
