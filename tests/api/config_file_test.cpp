// Quorix_LoadConfigFileA / W through the C API.
#include <gtest/gtest.h>

#include "scratch_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "QuorixSdk.h"
#include "scratch_settings.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Each UTF-16 unit is copied as it stands, with no validation, and a zero terminator is added. A
// lone surrogate therefore reaches the API unchanged.
std::vector<QuorixWChar> Wide(const std::u16string& text) {
  std::vector<QuorixWChar> wide(text.size() + 1, 0);
  for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<QuorixWChar>(text[i]);
  return wide;
}

class ConfigFileApi : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_ = Quorix_Initialize(nullptr);
    ASSERT_NE(camera_, 0);
    // This drains the errors Initialize left, so that the later GetLastError checks see only what
    // the tests cause.
    while (Quorix_GetLastError(camera_) != 0) {
    }
  }
  void TearDown() override { Quorix_Release(camera_); }

  // It writes size bytes of 0x11 and returns the path. A size of 0 gives an empty file that still
  // exists.
  std::string WriteFile(const std::string& name, size_t size) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << std::string(size, '\x11');
    return path;
  }

  quorix::test::ScratchSettings store_;  // the camera reads and writes its settings here
  quorix::test::ScratchFolder scratch_;
  // This reference binds to scratch_.root(), so it must be declared after scratch_. Members
  // initialise in declaration order.
  const fs::path& folder_ = scratch_.root();
  QuorixHandle camera_ = 0;
};

TEST_F(ConfigFileApi, FilesOfAnySizeLoadAndAMissingFileFailsQuietly) {
  const struct {
    const char* name;
    int size;  // -1: no such file
    int32_t result;
  } kCases[] = {
      {"twenty.bin", 20, 1}, {"seven.bin", 7, 1}, {"empty.bin", 0, 1}, {"missing.bin", -1, 0}};
  // Each case goes through both the narrow and the wide entry point, and both must agree.
  for (const auto& c : kCases) {
    const std::string path =
        c.size < 0 ? (folder_ / c.name).string() : WriteFile(c.name, static_cast<size_t>(c.size));
    EXPECT_EQ(Quorix_LoadConfigFileA(camera_, path.c_str()), c.result) << c.name;
    const std::u16string wide_path(path.begin(), path.end());  // the folder name is ASCII
    EXPECT_EQ(Quorix_LoadConfigFileW(camera_, Wide(wide_path).data()), c.result) << c.name;
  }
  // A null path also returns 0.
  EXPECT_EQ(Quorix_LoadConfigFileA(camera_, nullptr), 0);
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);  // none of these records an error
}

// Only regular files are read: devices, folders and pipes return 0 at once and leave the list.
TEST_F(ConfigFileApi, AnythingButARegularFileReturnsZeroAtOnce) {
  const std::string folder = folder_.string();
#if defined(_WIN32)
  const char* kOthers[] = {folder.c_str(), "NUL"};
#else
  const char* kOthers[] = {folder.c_str(), "/dev/zero", "/dev/null", "/dev/urandom"};
#endif
  for (const char* path : kOthers) EXPECT_EQ(Quorix_LoadConfigFileA(camera_, path), 0) << path;
#if !defined(_WIN32)
  // A FIFO without a writer: an ordinary open would wait for one forever.
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The load runs on its own thread, so a load that blocks on open fails the test after 60 s
  // instead of hanging it.
  auto load =
      std::async(std::launch::async, [&] { return Quorix_LoadConfigFileA(camera_, fifo.c_str()); });
  if (load.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the load waits for a writer";
    // A non-blocking writer on the FIFO gives a blocked reader's open its peer, so load.get()
    // below can return.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets it finish
    if (writer >= 0) close(writer);
  }
  EXPECT_EQ(load.get(), 0);
#endif
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);
}

TEST_F(ConfigFileApi, AWideNameThatCannotBeConvertedRecordsError12) {
  // 0xD800 is a high surrogate with no low half after it, so the name has no UTF-8 form.
  const std::u16string lone_surrogate = std::u16string(u"cfg") + char16_t{0xD800} + u".bin";
  const std::u16string too_long(1023, u'x');  // 1023 bytes and a terminator do not fit
  for (const auto& name : {lone_surrogate, too_long}) {
    EXPECT_EQ(Quorix_LoadConfigFileW(camera_, Wide(name).data()), 0);
    EXPECT_EQ(Quorix_GetLastError(camera_), QUORIX_ERR_FILE);
  }
  // A null wide name also records QUORIX_ERR_FILE. The extra read then shows each error is
  // returned once and the queue is empty.
  EXPECT_EQ(Quorix_LoadConfigFileW(camera_, nullptr), 0);
  EXPECT_EQ(Quorix_GetLastError(camera_), QUORIX_ERR_FILE);
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);
}

TEST(ConfigFileApiHandles, UnknownHandlesReturnZero) {
  const std::u16string name = u"x.bin";
  // This handle value never came from Quorix_Initialize.
  EXPECT_EQ(Quorix_LoadConfigFileA(0x7654321, "x.bin"), 0);
  EXPECT_EQ(Quorix_LoadConfigFileW(0x7654321, Wide(name).data()), 0);
}

}  // namespace
