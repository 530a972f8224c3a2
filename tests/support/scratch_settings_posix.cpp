/*
 * Keeps the settings store as plain folders and files: a key is a folder below the store's folder
 * under root_/config, and a value is a file in it holding the number as text. root_ is set before
 * environment_ because it is declared first, and the variable names a path inside it.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "scratch_settings.h"

namespace quorix::test {
namespace fs = std::filesystem;

namespace {

std::string MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "quorix-settings-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

// The configuration folder itself does not exist yet: the store must make it.
ScratchSettings::ScratchSettings()
    : root_(MakeFolder()), environment_("XDG_CONFIG_HOME", root_ + "/config") {}

ScratchSettings::~ScratchSettings() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string ScratchSettings::KeyFolder(const std::string& key_path) const {
  std::string folder = root_ + "/config/Velmat/QuorixM41TQPLDSdk";
  std::istringstream elements(key_path);
  // Backslash-separated elements become subfolders and empty ones are dropped, so "" gives the
  // store folder and Camera_00\Gain ends in /Camera_00/Gain.
  for (std::string element; std::getline(elements, element, '\\');) {
    if (!element.empty()) folder += "/" + element;
  }
  return folder;
}

void ScratchSettings::CreateKey(const std::string& key_path) {
  fs::create_directories(KeyFolder(key_path));
}

void ScratchSettings::DeleteKey(const std::string& key_path) {
  fs::remove_all(KeyFolder(key_path));
}

bool ScratchSettings::KeyExists(const std::string& key_path) const {
  return fs::is_directory(KeyFolder(key_path));
}

void ScratchSettings::Write(const std::string& key_path, const std::string& value, int32_t number) {
  CreateKey(key_path);
  // The key folder is made first, since opening the stream does not create folders.
  std::ofstream(KeyFolder(key_path) + "/" + value) << number << "\n";
}

std::optional<int32_t> ScratchSettings::Read(const std::string& key_path,
                                             const std::string& value) const {
  std::ifstream file(KeyFolder(key_path) + "/" + value);
  int32_t number = 0;
  // A missing file, or one that does not start with a number, gives no value.
  if (!(file >> number)) return std::nullopt;
  return number;
}

void ScratchSettings::DeleteValue(const std::string& key_path, const std::string& value) {
  fs::remove(KeyFolder(key_path) + "/" + value);
}

}  // namespace quorix::test
