// Quorix_LoadConfigFileA / W through the C API.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QuorixSdk.h"
#include "scratch_settings.h"

namespace {

namespace fs = std::filesystem;

std::vector<QuorixWChar> Wide(const std::u16string& text) {
  std::vector<QuorixWChar> wide(text.size() + 1, 0);
  for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<QuorixWChar>(text[i]);
  return wide;
}

class ConfigFileApi : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / "quorix-config-api";
    fs::create_directories(folder_);
    camera_ = Quorix_Initialize(nullptr);
    ASSERT_NE(camera_, 0);
    while (Quorix_GetLastError(camera_) != 0) {
    }
  }
  void TearDown() override {
    Quorix_Release(camera_);
    fs::remove_all(folder_);
  }

  std::string WriteFile(const std::string& name, size_t size) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << std::string(size, '\x11');
    return path;
  }

  quorix::test::ScratchSettings store_;  // the camera reads and writes its settings here
  fs::path folder_;
  QuorixHandle camera_ = 0;
};

TEST_F(ConfigFileApi, FilesOfAnySizeLoadAndAMissingFileFailsQuietly) {
  const struct {
    const char* name;
    int size;  // -1: no such file
    int32_t result;
  } kCases[] = {
      {"twenty.bin", 20, 1}, {"seven.bin", 7, 1}, {"empty.bin", 0, 1}, {"missing.bin", -1, 0}};
  for (const auto& c : kCases) {
    const std::string path =
        c.size < 0 ? (folder_ / c.name).string() : WriteFile(c.name, static_cast<size_t>(c.size));
    EXPECT_EQ(Quorix_LoadConfigFileA(camera_, path.c_str()), c.result) << c.name;
    const std::u16string wide_path(path.begin(), path.end());  // the folder name is ASCII
    EXPECT_EQ(Quorix_LoadConfigFileW(camera_, Wide(wide_path).data()), c.result) << c.name;
  }
  EXPECT_EQ(Quorix_LoadConfigFileA(camera_, nullptr), 0);
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);  // none of these records an error
}

TEST_F(ConfigFileApi, AWideNameThatCannotBeConvertedRecordsError12) {
  const std::u16string lone_surrogate = std::u16string(u"cfg") + char16_t{0xD800} + u".bin";
  const std::u16string too_long(1023, u'x');  // 1023 bytes and a terminator do not fit
  for (const auto& name : {lone_surrogate, too_long}) {
    EXPECT_EQ(Quorix_LoadConfigFileW(camera_, Wide(name).data()), 0);
    EXPECT_EQ(Quorix_GetLastError(camera_), QUORIX_ERR_FILE);
  }
  EXPECT_EQ(Quorix_LoadConfigFileW(camera_, nullptr), 0);
  EXPECT_EQ(Quorix_GetLastError(camera_), QUORIX_ERR_FILE);
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);
}

TEST(ConfigFileApiHandles, UnknownHandlesReturnZero) {
  const std::u16string name = u"x.bin";
  EXPECT_EQ(Quorix_LoadConfigFileA(0x7654321, "x.bin"), 0);
  EXPECT_EQ(Quorix_LoadConfigFileW(0x7654321, Wide(name).data()), 0);
}

}  // namespace
