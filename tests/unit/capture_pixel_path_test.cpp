// The exact-pixel path: a raw frame delivered by the emulated camera comes out of a snapshot as
// the conversion pipeline computes it from the same frame, for every colour mode. Covers the
// transfer, the raw buffer of the mode, row spreading (a width that is not a multiple of 4), the
// finished image and the copy out.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "camera/quorix.h"
#include "emulator/emulated_device_port.h"
#include "image/frame_conversion.h"
#include "scratch_settings.h"

namespace quorix {
namespace {

constexpr int32_t kWidth = 102;
constexpr int32_t kHeight = 60;

void SetTypicalFilter(FilterSettings& filter) {
  filter = FilterSettings{};
  filter.bayer_gain_red = 130;
  filter.bayer_gain_green = 100;
  filter.bayer_gain_blue = 90;
  filter.gamma = 120;
  filter.contrast = 10;
  filter.brightness = 5;
  filter.bayer_mode = 2;
  filter.gray_gain_r = filter.gray_gain_g1 = filter.gray_gain_g2 = filter.gray_gain_b = 128;
}

class PixelPath : public testing::TestWithParam<int32_t> {};

TEST_P(PixelPath, ASnapshotIsThePipelineAppliedToTheDeliveredFrame) {
  const int32_t mode = GetParam();
  const bool words = mode == 1 || mode == 4 || mode == 5;
  ASSERT_TRUE(EmulatorPort().Configure(1));
  ASSERT_TRUE(EmulatorPort().SetSpeed(20.0));

  std::vector<uint8_t> raw(static_cast<size_t>(kWidth) * kHeight * (words ? 2 : 1));
  std::mt19937 random(static_cast<uint32_t>(mode) + 7);
  for (size_t i = 0; i < raw.size(); i += words ? 2 : 1) {
    const uint32_t sample = random() % (words ? 1024 : 256);
    raw[i] = static_cast<uint8_t>(sample);
    if (words) raw[i + 1] = static_cast<uint8_t>(sample >> 8);
  }
  ASSERT_TRUE(EmulatorPort().SetRawFrame(0, raw.data(), static_cast<uint32_t>(raw.size())));

  test::ScratchSettings store;
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
  camera.color_mode = mode;
  camera.clock = 0;
  camera.capture_window.total_width = kWidth;
  camera.capture_window.effective_width = kWidth;
  camera.capture_window.total_height = kHeight;
  camera.capture_window.effective_height = kHeight;
  SetTypicalFilter(camera.filter);

  // The reference: the same frame in freshly made buffers of the mode, rows at their stride.
  CameraImageBuffers reference;
  ASSERT_TRUE(reference.CreateEmpty());
  CImageBuffer* reference_raw = reference.RawBuffer(mode);
  ASSERT_EQ(reference_raw->Create(kWidth, kHeight, words ? 16 : 8), 1);
  const size_t packed_row = static_cast<size_t>(kWidth) * (words ? 2 : 1);
  for (int32_t y = 0; y < kHeight; ++y) {
    std::memcpy(reference_raw->bits() + static_cast<size_t>(y) * reference_raw->stride(),
                raw.data() + y * packed_row, packed_row);
  }
  const int32_t bits[] = {8, 16, 24, 32, 48, 64};
  CImageBuffer* finished = reference.FinishedImage(mode);
  if (finished != reference_raw) {
    ASSERT_EQ(finished->Create(kWidth, kHeight, bits[mode]), 1);
  }
  ASSERT_EQ(reference.work_copy->CreateLike(finished), 1);
  FilterSettings filter;
  SetTypicalFilter(filter);
  StoreFrameMeasurements(
      ConvertCameraFrame(mode, filter, camera.analog, reference, ConversionServices{}), filter);

  const int32_t size = finished->height() * finished->stride();
  std::vector<uint8_t> image(static_cast<size_t>(size));
  ASSERT_EQ(camera.SnapShot(image.data(), size, 1), 1);
  EXPECT_EQ(camera.GetLastError(), 0);
  EXPECT_EQ(std::memcmp(image.data(), finished->bits(), static_cast<size_t>(size)), 0);
}

INSTANTIATE_TEST_SUITE_P(ColourModes, PixelPath, testing::Range(0, 6));

}  // namespace
}  // namespace quorix
