// The preview window: kinds, placement, class names and the pictures drawn into it. On Linux the
// window is an off-screen picture read back through the library's Linux extension; on Windows a
// real window found through user32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "emulated_camera.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorix::test {
namespace {

using PreviewWindow = EmulatedCameraTest;

// What a test needs to know of the camera's preview window.
struct WindowFacts {
  bool exists = false;
  std::string class_name;
  std::string title;
  int32_t id = 0;
  int32_t x = 0, y = 0;  // outer position
  int32_t outer_width = 0, outer_height = 0;
  int32_t client_width = 0, client_height = 0;
  int32_t screen_width = 0, screen_height = 0;
};

#ifdef _WIN32
HWND FindPreview(QuorixWindow parent) {
  if (parent != nullptr) {
    return FindWindowExA(reinterpret_cast<HWND>(parent), nullptr, nullptr, "ActiveMovie Window");
  }
  struct Search {
    HWND found = nullptr;
  } search;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        char title[64] = {};
        GetWindowTextA(window, title, sizeof title);
        if (std::strcmp(title, "Active Window") != 0) return TRUE;
        reinterpret_cast<Search*>(data)->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

WindowFacts Facts(QuorixHandle, QuorixWindow parent) {
  WindowFacts facts;
  HWND window = FindPreview(parent);
  if (window == nullptr) return facts;
  facts.exists = true;
  char text[256] = {};
  GetClassNameA(window, text, sizeof text);
  facts.class_name = text;
  GetWindowTextA(window, text, sizeof text);
  facts.title = text;
  facts.id = GetDlgCtrlID(window);
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  if (parent != nullptr)
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&outer), 2);
  GetClientRect(window, &client);
  facts.x = outer.left;
  facts.y = outer.top;
  facts.outer_width = outer.right - outer.left;
  facts.outer_height = outer.bottom - outer.top;
  facts.client_width = client.right;
  facts.client_height = client.bottom;
  facts.screen_width = GetSystemMetrics(SM_CXSCREEN);
  facts.screen_height = GetSystemMetrics(SM_CYSCREEN);
  return facts;
}

// A parent window for child previews.
struct ParentWindow {
  ParentWindow() {
    handle = CreateWindowExA(0, "STATIC", "preview parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                             800, 600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~ParentWindow() { DestroyWindow(handle); }
  QuorixWindow window() const { return reinterpret_cast<QuorixWindow>(handle); }
  HWND handle;
};
#else
WindowFacts Facts(QuorixHandle camera, QuorixWindow) {
  WindowFacts facts;
  QuorixLinuxPreviewWindow window{};
  if (QuorixLinux_GetPreviewWindow(camera, &window) != 1) return facts;
  facts.exists = true;
  facts.class_name = window.class_name;
  facts.title = window.title;
  facts.id = window.id;
  facts.x = window.x;
  facts.y = window.y;
  facts.outer_width = window.width;  // off-screen windows have no frame
  facts.outer_height = window.height;
  facts.client_width = window.width;
  facts.client_height = window.height;
  facts.screen_width = 1920;  // the off-screen windows' virtual screen
  facts.screen_height = 1080;
  return facts;
}

struct ParentWindow {
  MessageWindow queue;
  QuorixWindow window() const { return queue.handle(); }
};
#endif

TEST_F(PreviewWindow, ByDefaultATopLevelWindowOfTheCaptureSizeIsCentred) {
  ASSERT_EQ(Quorix_Preview(camera_), 1);
  const WindowFacts facts = Facts(camera_, nullptr);
  ASSERT_TRUE(facts.exists);
  EXPECT_EQ(facts.title, "Active Window");
  EXPECT_EQ(facts.class_name.rfind("VideoRenderer_", 0), 0u) << facts.class_name;
  EXPECT_EQ(facts.class_name.size(), std::string("VideoRenderer_").size() + 17);
  EXPECT_EQ(facts.client_width, kFullWidth);
  EXPECT_EQ(facts.client_height, kFullHeight);
  // Centred on the screen, or at 0 where the screen is smaller.
  EXPECT_EQ(facts.x, std::max(0, (facts.screen_width - facts.outer_width) / 2));
  EXPECT_EQ(facts.y, std::max(0, (facts.screen_height - facts.outer_height) / 2));
  const std::string first_class = facts.class_name;
  EXPECT_EQ(Quorix_Close(camera_), 1);
  EXPECT_FALSE(Facts(camera_, nullptr).exists);
  // Every start registers a class of its own.
  ASSERT_EQ(Quorix_Preview(camera_), 1);
  const WindowFacts again = Facts(camera_, nullptr);
  ASSERT_TRUE(again.exists);
  EXPECT_NE(again.class_name, first_class);
  EXPECT_EQ(Quorix_Close(camera_), 1);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(PreviewWindow, WithAParentAChildWindowAtThePlacement) {
  ParentWindow parent;
  ASSERT_EQ(Quorix_SetPreviewWindow(camera_, parent.window(), 10, 20, 320, 240), 1);
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  const WindowFacts facts = Facts(camera_, parent.window());
  ASSERT_TRUE(facts.exists);
  EXPECT_EQ(facts.title, "ActiveMovie Window");
  EXPECT_EQ(facts.id, 6540);
  EXPECT_EQ(facts.x, 10);
  EXPECT_EQ(facts.y, 20);
  EXPECT_EQ(facts.client_width, 320);
  EXPECT_EQ(facts.client_height, 240);
  EXPECT_TRUE(WaitFrames(2));
  EXPECT_EQ(Quorix_Close(camera_), 1);
  EXPECT_FALSE(Facts(camera_, parent.window()).exists);
}

TEST_F(PreviewWindow, NoParentAndNoPlacementCapturesWithoutAWindow) {
  ASSERT_EQ(Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0), 1);
  const int32_t size = RowBytes(kFullWidth, 8) * kFullHeight;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(), size, 1), 1);
  EXPECT_TRUE(WaitFrames(2));
  EXPECT_FALSE(Facts(camera_, nullptr).exists);
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

#ifndef _WIN32
// The picture drawn into the window, 24-bit top row first.
std::vector<uint8_t> ReadPicture(QuorixHandle camera) {
  const int64_t size = QuorixLinux_ReadPreviewPixels(camera, nullptr, 0);
  std::vector<uint8_t> pixels(static_cast<size_t>(size));
  QuorixLinux_ReadPreviewPixels(camera, pixels.data(), size);
  return pixels;
}

TEST_F(PreviewWindow, TheWindowShowsTheFinishedImageTopRowFirstOrScaled) {
  ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
  // Same size: the picture itself, memory row 0 at the top.
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  ASSERT_TRUE(WaitFrames(2));
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  const int32_t row = RowBytes(kFullWidth, 24);
  std::vector<uint8_t> image(static_cast<size_t>(row) * kFullHeight);
  ASSERT_EQ(Quorix_GetImage(camera_, image.data(), static_cast<int32_t>(image.size()), 1), 1);
  EXPECT_EQ(ReadPicture(camera_), image);
  EXPECT_EQ(Quorix_Close(camera_), 1);

  // A child of half the size gets every second pixel of every second row.
  ParentWindow parent;
  ASSERT_EQ(
      Quorix_SetPreviewWindow(camera_, parent.window(), 0, 0, kFullWidth / 2, kFullHeight / 2), 1);
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  ASSERT_TRUE(WaitFrames(2));
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  ASSERT_EQ(Quorix_GetImage(camera_, image.data(), static_cast<int32_t>(image.size()), 1), 1);
  const std::vector<uint8_t> picture = ReadPicture(camera_);
  const int32_t half_row = RowBytes(kFullWidth / 2, 24);
  ASSERT_EQ(picture.size(), static_cast<size_t>(half_row) * (kFullHeight / 2));
  int32_t mismatches = 0;
  for (int32_t y = 0; y < kFullHeight / 2; y += 31) {
    for (int32_t x = 0; x < kFullWidth / 2; x += 17) {
      const uint8_t* shown = picture.data() + static_cast<size_t>(y) * half_row + 3 * x;
      const uint8_t* source = image.data() + static_cast<size_t>(2 * y) * row + 6 * x;
      mismatches += std::memcmp(shown, source, 3) != 0;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(Quorix_Close(camera_), 1);
}

// Every colour mode shows its finished image as 8-bit blue, green and red: the top 8 of the 10
// bits of 16-bit samples and channels, the first three channels of 32- and 64-bit pixels.
TEST_F(PreviewWindow, EveryColourModeShowsItsFinishedImage) {
  struct Case {
    int32_t bits;
    int32_t channels;  // of the finished image: 1 gray, 3 or 4 colour
    int32_t bytes_per_channel;
  };
  const Case cases[] = {{8, 1, 1}, {16, 1, 2}, {24, 3, 1}, {32, 4, 1}, {48, 3, 2}, {64, 4, 2}};
  // Full colour frames of the rendered scene are slow under sanitizers: a slower camera clock
  // keeps the library's frame wait (camera time) seconds long in real time.
  ASSERT_EQ(QuorixEmu_SetSpeed(2.0), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ASSERT_EQ(Quorix_SetColorMode(camera_, c.bits), 1);
    ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
    ASSERT_TRUE(WaitFrames(2));
    ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    const int32_t row = RowBytes(kFullWidth, c.bits);
    std::vector<uint8_t> image(static_cast<size_t>(row) * kFullHeight);
    ASSERT_EQ(Quorix_GetImage(camera_, image.data(), static_cast<int32_t>(image.size()), 1), 1);
    const std::vector<uint8_t> picture = ReadPicture(camera_);
    const int32_t shown_row = RowBytes(kFullWidth, 24);
    ASSERT_EQ(picture.size(), static_cast<size_t>(shown_row) * kFullHeight);
    const auto channel = [&](int32_t x, int32_t y, int32_t i) -> int32_t {
      const uint8_t* p = image.data() + static_cast<size_t>(y) * row +
                         static_cast<size_t>(x) * c.channels * c.bytes_per_channel;
      if (c.channels == 1) i = 0;
      if (c.bytes_per_channel == 1) return p[i];
      // 16-bit samples and channels hold 10 bits.
      return ((p[2 * i] | p[2 * i + 1] << 8) >> 2) & 0xFF;
    };
    int32_t mismatches = 0;
    for (int32_t y = 0; y < kFullHeight; y += 37) {
      for (int32_t x = 0; x < kFullWidth; x += 23) {
        const uint8_t* shown = picture.data() + static_cast<size_t>(y) * shown_row + 3 * x;
        for (int32_t i = 0; i < 3; ++i) mismatches += shown[i] != channel(x, y, i);
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(Quorix_Close(camera_), 1);
  }
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}
#endif

}  // namespace
}  // namespace quorix::test
