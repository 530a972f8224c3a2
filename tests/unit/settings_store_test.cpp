// The settings store's key and value semantics, its Linux file format and its atomic writes.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/settings_store.h"
#include "scratch_settings.h"

namespace {

using quorix::platform::SettingsAccess;
using quorix::platform::SettingsKey;
using quorix::test::ScratchSettings;

class SettingsStore : public ::testing::Test {
 protected:
  ScratchSettings scratch_;
};

TEST_F(SettingsStore, MissingKeysOpenEmptyAndEverythingBelowThemIsMissing) {
  // No root exists yet, so opening it gives an empty key, and every Open, Create, Read and Write
  // through an empty key fails.
  EXPECT_FALSE(SettingsKey::OpenRoot());
  const SettingsKey missing = SettingsKey::OpenRoot().Open("Camera_00");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.Open("Gain"));
  EXPECT_FALSE(missing.Create("Gain"));
  EXPECT_FALSE(missing.Read("Size").has_value());
  EXPECT_FALSE(missing.Write("Size", 1));
  EXPECT_FALSE(scratch_.KeyExists(""));  // nothing was made by looking
}

TEST_F(SettingsStore, CreateMakesTheTreeAndOpenFindsIt) {
  // CreateRoot makes the root on demand. Open never creates, so Camera_00 is still missing right
  // after.
  const SettingsKey root = SettingsKey::CreateRoot();
  ASSERT_TRUE(root);
  EXPECT_FALSE(root.Open("Camera_00"));
  ASSERT_TRUE(root.Create("Camera_00").Create("Gain"));
  EXPECT_TRUE(scratch_.KeyExists("Camera_00\\Gain"));
  EXPECT_TRUE(SettingsKey::OpenRoot().Open("Camera_00").Open("Gain"));
  // A key opened for writing can be opened once the tree exists.
  EXPECT_TRUE(
      SettingsKey::OpenRoot(SettingsAccess::kWrite).Open("Camera_00", SettingsAccess::kWrite));
  // Creating an existing key opens it.
  EXPECT_TRUE(SettingsKey::CreateRoot().Create("Camera_00"));
}

TEST_F(SettingsStore, ValuesKeepEverySigned32BitNumberAndMissingValuesReadAsNothing) {
  const SettingsKey key = SettingsKey::CreateRoot().Create("Camera_00");
  EXPECT_FALSE(key.Read("Color").has_value());
  // Every value must round-trip unchanged, including the extremes INT32_MIN and INT32_MAX.
  for (int32_t value : {0, 1, -1, 512, INT32_MIN, INT32_MAX}) {
    ASSERT_TRUE(key.Write("Color", value));
    EXPECT_EQ(key.Read("Color"), value);
    EXPECT_EQ(scratch_.Read("Camera_00", "Color"), value);  // seen as the documented layout
  }
  // A value written through scratch_ must be visible to an already open key, and it reads as
  // missing again once deleted.
  scratch_.Write("Camera_00", "Clock", 2);
  EXPECT_EQ(key.Read("Clock"), 2);
  scratch_.DeleteValue("Camera_00", "Clock");
  EXPECT_FALSE(key.Read("Clock").has_value());
}

#if !defined(_WIN32)
// Reads at most 64 bytes, which is enough for any decimal value file written here.
std::string FileText(const std::string& path) {
  std::string text(64, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

TEST_F(SettingsStore, LinuxValuesAreDecimalTextFilesThatAPersonMayEdit) {
  const SettingsKey key = SettingsKey::CreateRoot().Create("Camera_00");
  ASSERT_TRUE(key.Write("WaitTime", -25));
  // Values are written as decimal text with a trailing newline, so -25 becomes "-25\n".
  EXPECT_EQ(FileText(scratch_.KeyFolder("Camera_00") + "/WaitTime"), "-25\n");

  const struct {
    const char* text;
    std::optional<int32_t> value;
  } kEdits[] = {
      {"  42 \n", 42},
      {"4294967295", -1},  // the unsigned form of the 32-bit pattern, as the registry shows it
      {"-2147483648\n", INT32_MIN},
      {"4294967296", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"                                        7", std::nullopt},  // longer than any value
  };
  for (const auto& edit : kEdits) {
    // The stream is a temporary, so the file is closed and complete before Read looks at it.
    std::ofstream(scratch_.KeyFolder("Camera_00") + "/Edited") << edit.text;
    EXPECT_EQ(key.Read("Edited"), edit.value) << '"' << edit.text << '"';
  }
  // A directory is a key, not a value.
  ASSERT_TRUE(key.Create("Gain"));
  // A directory of the same name as a value neither reads as a value nor can be overwritten by
  // one.
  EXPECT_FALSE(key.Read("Gain").has_value());
  EXPECT_FALSE(key.Write("Gain", 1));
}

TEST_F(SettingsStore, LinuxNamesCannotLeaveTheirKey) {
  const SettingsKey key = SettingsKey::CreateRoot().Create("Camera_00");
  // Empty names, dot names, names with separators and names starting with a dot are all refused by
  // every operation, so no file outside Camera_00 is touched.
  for (const char* name : {"", ".", "..", "../Camera_01", "a/b", "a\\b", ".hidden"}) {
    EXPECT_FALSE(key.Create(name)) << name;
    EXPECT_FALSE(key.Open(name)) << name;
    EXPECT_FALSE(key.Write(name, 1)) << name;
    EXPECT_FALSE(key.Read(name).has_value()) << name;
  }
  EXPECT_FALSE(scratch_.KeyExists("Camera_01"));
}

TEST_F(SettingsStore, LinuxFallsBackToHomeConfigWithoutAnAbsoluteXdgPath) {
  const std::string home = scratch_.KeyFolder("") + "-home";
  const char* saved_home = getenv("HOME");
  const std::string saved = saved_home != nullptr ? saved_home : "";
  // HOME points into the scratch area, and the relative XDG_CONFIG_HOME must be ignored in favor
  // of HOME/.config.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored by the XDG rule
  // The result is captured so that HOME can be restored before any expectation runs.
  const bool created = static_cast<bool>(SettingsKey::CreateRoot().Create("Camera_00"));
  setenv("HOME", saved.c_str(), 1);
  EXPECT_TRUE(created);
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.config/Velmat/QuorixM41TQPLDSdk/Camera_00"));
  std::filesystem::remove_all(home);
}
#endif

// Writers racing on one value (two cameras or two processes saving) leave one whole value, and a
// reader never sees a partial one.
TEST_F(SettingsStore, ConcurrentWritesOfOneValueNeverShowAPartialValue) {
  constexpr int32_t kFirst = 1111111111;
  constexpr int32_t kSecond = -222222222;
  ASSERT_TRUE(SettingsKey::CreateRoot().Create("Camera_00").Write("Global", kFirst));
  std::atomic<bool> stop{false};
  std::atomic<int> bad_reads{0};
  // Each writer opens its own key and writes its value 300 times. This makes the two writes
  // interleave.
  auto writer = [&](int32_t value) {
    const SettingsKey key = SettingsKey::OpenRoot().Open("Camera_00", SettingsAccess::kWrite);
    for (int i = 0; i < 300; ++i) key.Write("Global", value);
  };
  // The reader counts anything other than the two written values as a bad read, including a
  // missing value. A write must therefore never leave the value absent, even for a moment.
  std::thread reader([&] {
    const SettingsKey key = SettingsKey::OpenRoot().Open("Camera_00");
    while (!stop) {
      const auto value = key.Read("Global");
      if (value != kFirst && value != kSecond) ++bad_reads;
    }
  });
  std::thread first(writer, kFirst), second(writer, kSecond);
  first.join();
  second.join();
  // The reader stops only after both writers have finished, so it overlaps every write.
  stop = true;
  reader.join();
  EXPECT_EQ(bad_reads, 0);
  const auto last = SettingsKey::OpenRoot().Open("Camera_00").Read("Global");
  EXPECT_TRUE(last == kFirst || last == kSecond);
#if !defined(_WIN32)
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(scratch_.KeyFolder("Camera_00"))) {
    ++entries;
  }
  // The Global value file must be the only entry in the key's folder.
  EXPECT_EQ(entries, 1);
#endif
}

}  // namespace
