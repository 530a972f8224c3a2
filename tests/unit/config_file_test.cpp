// The configuration file reader, the camera's configuration list and wide file names.
#include <gtest/gtest.h>

#include "scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "camera/quorix.h"
#include "platform/text_conversion.h"
#include "settings/config_file.h"

namespace {

namespace fs = std::filesystem;
using quorix::ConfigPair;

class ConfigFile : public ::testing::Test {
 protected:
  // Writes the bytes to a file in the scratch folder and returns its path. The stream truncates,
  // so a name reused in a loop is rewritten on each call.
  std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  quorix::test::ScratchFolder scratch_;
  // Declared after scratch_, so it binds only once scratch_ has been built. Moving it above
  // scratch_ would bind a reference into an object not yet constructed.
  const fs::path& folder_ = scratch_.root();
};

TEST_F(ConfigFile, WholeLittleEndianRecordsAreReadAndTrailingBytesIgnored) {
  const std::vector<unsigned char> twenty = {
      0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // (1, -1)
      0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80,  // (0x12345678, INT32_MIN)
      0xAA, 0xBB, 0xCC, 0xDD};                         // not a whole record
  // Each record is two little-endian int32 values, 8 bytes. Twenty bytes give two records plus
  // four ignored bytes, and 16 give the same two. Seven bytes, less than one record, and an empty
  // file both read as an empty list, not as a failure.
  const struct {
    std::vector<unsigned char> bytes;
    std::vector<ConfigPair> pairs;
  } kCases[] = {
      {twenty, {{1, -1}, {0x12345678, INT32_MIN}}},
      {std::vector<unsigned char>(twenty.begin(), twenty.begin() + 16),
       {{1, -1}, {0x12345678, INT32_MIN}}},
      {std::vector<unsigned char>(twenty.begin(), twenty.begin() + 7), {}},
      {{}, {}},
  };
  for (const auto& c : kCases) {
    const auto pairs = quorix::ReadConfigFile(WriteFile("config.bin", c.bytes).c_str());
    ASSERT_TRUE(pairs.has_value()) << c.bytes.size();
    EXPECT_EQ(*pairs, c.pairs) << c.bytes.size();
  }
}

TEST_F(ConfigFile, LargeFilesKeepEveryRecordAcrossReadChunks) {
  // 100003 records of 8 bytes plus one stray byte make 800025 bytes, and every record must come
  // back in order.
  constexpr int32_t kRecords = 100003;
  std::vector<unsigned char> bytes;
  // Record i holds i then -i, each written low byte first by shifting its 32-bit pattern.
  for (int32_t i = 0; i < kRecords; ++i) {
    for (int32_t value : {i, -i}) {
      for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> shift));
      }
    }
  }
  bytes.push_back(0x55);  // a trailing partial record
  const auto pairs = quorix::ReadConfigFile(WriteFile("large.bin", bytes).c_str());
  ASSERT_TRUE(pairs.has_value());
  ASSERT_EQ(pairs->size(), static_cast<size_t>(kRecords));
  for (int32_t i = 0; i < kRecords; ++i) {
    ASSERT_EQ((*pairs)[static_cast<size_t>(i)], ConfigPair(i, -i)) << i;
  }
}

// The size limit is a whole number of records; one byte more and nothing is read.
TEST_F(ConfigFile, FilesUpToTheLimitAreReadAndLargerOnesRefused) {
  // A file of exactly kMaxConfigFileBytes gives kMaxConfigFileBytes / 8 records, each with both
  // values 0x01010101.
  std::vector<unsigned char> bytes(quorix::kMaxConfigFileBytes, 0x01);
  const auto at_limit = quorix::ReadConfigFile(WriteFile("limit.bin", bytes).c_str());
  ASSERT_TRUE(at_limit.has_value());
  EXPECT_EQ(at_limit->size(), quorix::kMaxConfigFileBytes / 8);
  // One byte past the limit refuses the whole file, unlike the partial record that is ignored
  // below the limit.
  bytes.push_back(0x01);
  EXPECT_FALSE(quorix::ReadConfigFile(WriteFile("over.bin", bytes).c_str()).has_value());
}

TEST_F(ConfigFile, WhatCannotBeOpenedOrReadIsNoFile) {
  EXPECT_FALSE(quorix::ReadConfigFile((folder_ / "missing.bin").string().c_str()).has_value());
  EXPECT_FALSE(fs::exists(folder_ / "missing.bin"));  // never created by looking
  // A folder and a null path fail the same way a missing file does.
  EXPECT_FALSE(quorix::ReadConfigFile(folder_.string().c_str()).has_value());  // a folder
  EXPECT_FALSE(quorix::ReadConfigFile(nullptr).has_value());
}

// A failed load returns 0 and keeps the old list. A successful load replaces it even with nothing:
// the 7-byte file holds no whole record, so the list becomes empty and the call still returns 1.
TEST_F(ConfigFile, TheCameraKeepsItsOldListWhenALoadFails) {
  quorix::CQuorix camera;
  // Sixteen bytes hold the records (2, 3) and (4, 5).
  const std::string two = WriteFile("two.bin", {2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0});
  EXPECT_EQ(camera.LoadConfigFile(two.c_str()), 1);
  EXPECT_EQ(camera.ConfigPairs(), (std::vector<ConfigPair>{{2, 3}, {4, 5}}));
  EXPECT_EQ(camera.LoadConfigFile((folder_ / "missing.bin").string().c_str()), 0);
  EXPECT_EQ(camera.ConfigPairs().size(), 2u);
  EXPECT_EQ(camera.LoadConfigFile(WriteFile("short.bin", {1, 2, 3, 4, 5, 6, 7}).c_str()), 1);
  EXPECT_TRUE(camera.ConfigPairs().empty());
  EXPECT_EQ(camera.GetLastError(), 0);  // nothing recorded by the narrow form
}

TEST(WideFileNames, ConvertOrFail) {
  const struct {
    std::u16string wide;
    std::optional<std::string> narrow;
  } kCases[] = {
    {u"C:\\cfg\\camera.bin", "C:\\cfg\\camera.bin"},
    {u"", ""},
    {std::u16string(1, char16_t{0xD800}), std::nullopt},      // high surrogate alone
    {std::u16string(u"a") + char16_t{0xDC00}, std::nullopt},  // low surrogate alone
#if !defined(_WIN32)
    {u"caf\u00e9", "caf\xc3\xa9"},
    {u"\u65e5", "\xe6\x97\xa5"},
    {u"\U0001F4F7", "\xf0\x9f\x93\xb7"},
#endif
  };
  // An empty string converts to an empty result, not a failure. An unpaired surrogate, high or
  // low, fails. On non-Windows targets the result is UTF-8, and a surrogate pair becomes one
  // four-byte sequence.
  for (const auto& c : kCases) {
    EXPECT_EQ(quorix::platform::WideToNarrow(c.wide.c_str(), 1023), c.narrow);
  }
  EXPECT_FALSE(quorix::platform::WideToNarrow(nullptr, 1023).has_value());
  // The result and its terminator must fit the capacity.
  const std::u16string fits(1022, u'x');
  const std::u16string too_long(1023, u'x');
  // 1022 characters plus the terminator fill 1023 exactly, while 1023 characters need 1024 and
  // fail.
  EXPECT_EQ(quorix::platform::WideToNarrow(fits.c_str(), 1023)->size(), 1022u);
  EXPECT_FALSE(quorix::platform::WideToNarrow(too_long.c_str(), 1023).has_value());
}

}  // namespace
