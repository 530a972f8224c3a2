#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "camera/quorix.h"
#include "image/adjust/adjust_kernels.h"
#include "image/bayer_layout.h"
#include "image/color_mode.h"
#include "image/frame_conversion.h"
#include "image/kernel_runner.h"
#include "image/kernels/color_to_gray.h"
#include "image/kernels/demosaic.h"
#include "image/preview_picture.h"
#include "image_test_frames.h"
#include "scratch_settings.h"

namespace quorix {
namespace {

using testing_frames::Fill;
using testing_frames::Get;

std::vector<uint8_t> Bytes(const CImageBuffer& b) {
  return {b.bits(), b.bits() + b.byte_count()};
}

// A camera's buffers and settings, made for a colour mode as capture preparation makes them.
class Pipeline : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(buffers.CreateEmpty());
    filter.gamma = 100;
    for (RelaxedInt* gain :
         {&filter.gray_gain_r, &filter.gray_gain_g1, &filter.gray_gain_g2, &filter.gray_gain_b}) {
      *gain = 128;
    }
    filter.bayer_gain_red = 100;
    filter.bayer_gain_green = 100;
    filter.bayer_gain_blue = 100;
  }

  void Prepare(int32_t mode, int32_t width, int32_t height) {
    color_mode = mode;
    if (mode <= 3) {
      ASSERT_EQ(buffers.raw8->Create(width, height, 8), 1);
    }
    if (mode == 1 || mode >= 4) {
      ASSERT_EQ(buffers.raw16->Create(width, height, 16), 1);
    }
    if (mode != 1) {
      ASSERT_EQ(buffers.color24->Create(width, height, 24), 1);
    }
    if (mode == 3) {
      ASSERT_EQ(buffers.color32->Create(width, height, 32), 1);
    }
    if (mode == 4) {
      ASSERT_EQ(buffers.color48->Create(width, height, 48), 1);
    }
    if (mode == 5) {
      ASSERT_EQ(buffers.color64->Create(width, height, 64), 1);
    }
  }

  CImageBuffer& Raw() { return *buffers.RawBuffer(color_mode); }
  CImageBuffer& Finished() { return *buffers.FinishedImage(color_mode); }

  void RandomFrame(uint32_t seed) {
    std::mt19937 random(seed);
    const int32_t top = Raw().bits_per_pixel() == 8 ? 256 : 1024;
    Fill(Raw(), [&](int32_t, int32_t) { return static_cast<int32_t>(random() % top); });
  }

  // Red, green and blue sites of the colour family laid out as `mode`.
  void ColourFrame(int32_t mode, int32_t red, int32_t green, int32_t blue) {
    Fill(Raw(), [&](int32_t r, int32_t c) {
      const BayerColor site = ColorSiteAt(mode, r, c);
      return site == BayerColor::kRed ? red : site == BayerColor::kGreen ? green : blue;
    });
  }

  // Stores what the frame measured, as the camera does, and counts the frames that measured
  // (after which the camera refreshes its dialogs).
  void Convert() {
    const FrameMeasurements measured =
        ConvertCameraFrame(color_mode, filter, analog, buffers, services);
    if (measured.any()) ++refreshes;
    StoreFrameMeasurements(measured, filter);
  }

  CameraImageBuffers buffers;
  FilterSettings filter;
  AnalogSettings analog;
  ConversionServices services;
  int32_t color_mode = 0;
  int refreshes = 0;
};

TEST_F(Pipeline, NeutralGrayModesLeaveTheRawFrameAsItIs) {
  for (const int32_t mode : {0, 1}) {
    Prepare(mode, 12, 8);
    RandomFrame(7);
    const std::vector<uint8_t> before = Bytes(Raw());
    // Hue and saturation mean nothing to gray images; offsets alone do not start the gray filter.
    filter.hue = 120;
    filter.saturation = 50;
    filter.gray_mode = 1;
    filter.gray_offset_r = 40;
    filter.gray_offset_b = -40;
    Convert();
    EXPECT_EQ(Bytes(Raw()), before) << "mode " << mode;
  }
}

TEST_F(Pipeline, NeutralColourModesOnlyDemosaic) {
  for (const int32_t mode : {2, 3, 4, 5}) {
    Prepare(mode, 12, 8);
    RandomFrame(11);
    filter.bayer_mode = 3;
    const std::vector<uint8_t> raw_before = Bytes(Raw());
    CImageBuffer expected;
    ASSERT_EQ(expected.CreateLike(&Finished()), 1);
    DemosaicParams block{3, 100, 100, 100};
    const bool words = Raw().bits_per_pixel() == 16;
    RunKernel(&expected, words ? DemosaicInner16 : DemosaicInner8, &Raw(), &block);
    RunKernel(&expected, words ? DemosaicEdge16 : DemosaicEdge8, &Raw(), &block);
    Convert();
    EXPECT_EQ(Bytes(Finished()), Bytes(expected)) << "mode " << mode;
    EXPECT_EQ(Bytes(Raw()), raw_before) << "mode " << mode;
  }
}

struct MirrorCase {
  bool horizontal, vertical;
};

class PipelineMirror : public Pipeline, public testing::WithParamInterface<MirrorCase> {};

TEST_P(PipelineMirror, ReversesRowsAndRowOrderOfTheRawFrame) {
  const MirrorCase c = GetParam();
  for (const int32_t mode : {0, 1}) {
    Prepare(mode, 7, 5);
    Fill(Raw(), [](int32_t r, int32_t x) { return 300 * (r + 1) + x; });  // wraps in 8 bits
    CImageBuffer original;
    ASSERT_EQ(original.CreateLike(&Raw()), 1);
    std::memcpy(original.bits(), Raw().bits(), Raw().byte_count());
    analog.mirror_h = c.horizontal;
    analog.mirror_v = c.vertical;
    Convert();
    for (int32_t r = 0; r < 5; ++r) {
      for (int32_t x = 0; x < 7; ++x) {
        EXPECT_EQ(Get(Raw(), r, x), Get(original, c.vertical ? 4 - r : r, c.horizontal ? 6 - x : x))
            << "mode " << mode << " at " << r << "," << x;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineMirror,
                         testing::Values(MirrorCase{true, false}, MirrorCase{false, true},
                                         MirrorCase{true, true}));

// A frame laid out as the sensor's Bayer mode, mirrored in software, still demosaics to its true
// colours: the phase follows the mirrors (also for odd sizes).
TEST_F(Pipeline, MirroringRemapsTheBayerPhaseOfTheDemosaic) {
  const struct { int32_t width, height; } sizes[] = {{10, 8}, {9, 7}};
  for (const auto size : sizes) {
    for (const int32_t mode : {2, 5}) {
      for (int32_t bayer_mode = 0; bayer_mode < 4; ++bayer_mode) {
        for (int32_t mirrors = 0; mirrors < 4; ++mirrors) {
          Prepare(mode, size.width, size.height);
          ColourFrame(bayer_mode, 100, 50, 20);
          filter.bayer_mode = bayer_mode;
          analog.mirror_h = mirrors & 1;
          analog.mirror_v = mirrors >> 1;
          Convert();
          for (int32_t r = 0; r < size.height; ++r) {
            for (int32_t x = 0; x < size.width; ++x) {
              ASSERT_EQ(Get(Finished(), r, x, 0), 20);
              ASSERT_EQ(Get(Finished(), r, x, 1), 50);
              ASSERT_EQ(Get(Finished(), r, x, 2), 100)
                  << size.width << "x" << size.height << " bayer " << bayer_mode << " mirrors "
                  << mirrors << " at " << r << "," << x;
            }
          }
        }
      }
    }
  }
}

TEST_F(Pipeline, GrayGainRequestMeasuresOnceOrEveryFrame) {
  Prepare(0, 8, 6);
  filter.gray_mode = 1;
  // Gray family, Bayer mode 0: R sites (even rows, odd columns) 50, every other site 100.
  const auto frame = [this](int32_t r_level) {
    Fill(Raw(),
         [&](int32_t r, int32_t c) { return GraySiteAt(0, r, c) == GraySite::kR ? r_level : 100; });
  };
  frame(50);
  filter.gray_gain_auto_request = 1;
  Convert();
  EXPECT_EQ(filter.gray_gain_r, 256);
  EXPECT_EQ(filter.gray_gain_g1, 128);
  EXPECT_EQ(filter.gray_gain_b, 128);
  EXPECT_EQ(filter.gray_gain_auto_request, 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Get(Raw(), 0, 1), 100);  // the new gains act on the measured frame
  // Later frames keep the stored gains.
  frame(25);
  Convert();
  EXPECT_EQ(filter.gray_gain_r, 256);
  EXPECT_EQ(Get(Raw(), 0, 1), 50);
  EXPECT_EQ(refreshes, 1);
  // A negative request measures every frame and stays negative.
  filter.gray_gain_auto_request = -1;
  for (const int32_t level : {25, 50}) {
    frame(level);
    Convert();
    EXPECT_EQ(filter.gray_gain_r, 128 * 100 / level);
    EXPECT_LT(filter.gray_gain_auto_request, 0);
    EXPECT_EQ(Get(Raw(), 0, 1), 100);
  }
}

TEST_F(Pipeline, WhiteBalanceMeasuresCapsAndEndsAOneShot) {
  Prepare(2, 8, 6);
  filter.bayer_gain_auto = 1;
  ColourFrame(0, 50, 100, 200);
  Convert();
  EXPECT_EQ(filter.bayer_gain_red, 200);
  EXPECT_EQ(filter.bayer_gain_green, 100);
  EXPECT_EQ(filter.bayer_gain_blue, 50);
  EXPECT_EQ(filter.bayer_gain_auto, 1);
  EXPECT_EQ(refreshes, 1);
  // The measured gains balance this very frame.
  EXPECT_EQ(Get(Finished(), 3, 3, 0), 100);
  EXPECT_EQ(Get(Finished(), 3, 3, 2), 100);
  // Red far below green would ask for more than 400.
  ColourFrame(0, 10, 100, 100);
  Convert();
  EXPECT_EQ(filter.bayer_gain_red, 400);
  EXPECT_EQ(filter.bayer_gain_blue, 99);  // 210 / 100 / 3 x 100 / 0.7 truncates below 100
  // A black frame measures nothing: the gains stay.
  ColourFrame(0, 0, 0, 0);
  Convert();
  EXPECT_EQ(filter.bayer_gain_red, 400);
  EXPECT_EQ(filter.bayer_gain_blue, 99);
  // One shot: all three flags set, one frame measured, then all three cleared.
  filter.bayer_gain_auto_once = 1;
  filter.bayer_gain_auto_once_armed = 1;
  ColourFrame(0, 50, 100, 200);
  Convert();
  EXPECT_EQ(filter.bayer_gain_red, 200);
  EXPECT_EQ(filter.bayer_gain_auto, 0);
  EXPECT_EQ(filter.bayer_gain_auto_once, 0);
  EXPECT_EQ(filter.bayer_gain_auto_once_armed, 0);
  ColourFrame(0, 100, 100, 100);
  Convert();
  EXPECT_EQ(filter.bayer_gain_red, 200);
}

TEST_F(Pipeline, GrayModeTwoTurnsTheDemosaicedPictureToGray) {
  Prepare(0, 10, 6);
  filter.gray_mode = 2;
  ColourFrame(0, 100, 50, 20);
  Convert();
  // (30 x 100 + 59 x 50 + 11 x 20) / 100
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(Get(Raw(), r, x), 61);
  }
  // The 16-bit gray mode has no 8-bit colour picture to take gray from: the frame stays raw.
  Prepare(1, 10, 6);
  RandomFrame(5);
  const std::vector<uint8_t> before = Bytes(Raw());
  Convert();
  EXPECT_EQ(Bytes(Raw()), before);
}

// Every adjustment active: the finished image equals the steps run by hand in their order
// (hue and saturation, gamma, contrast, sharpness from a copy, brightness).
TEST_F(Pipeline, AdjustmentsRunInOrderOnTheFinishedImage) {
  struct Variant {
    PixelKernel hue, gamma, contrast, sharpness, brightness;
  };
  const Variant variants[6] = {
      {nullptr, Gamma8, Contrast8, Sharpness8, Brightness8},
      {nullptr, Gamma16, Contrast16, Sharpness16, Brightness16},
      {HueSaturation24, GammaColor24, ContrastColor24, SharpnessColor24, BrightnessColor24},
      {HueSaturation24, GammaColor24, ContrastColor24, SharpnessColor24, BrightnessColor24},
      {HueSaturation48, GammaColor48, ContrastColor48, SharpnessColor48, BrightnessColor48},
      {HueSaturation48, GammaColor48, ContrastColor48, SharpnessColor48, BrightnessColor48},
  };
  for (int32_t mode = 0; mode < 6; ++mode) {
    Prepare(mode, 12, 9);
    filter.hue = 40;
    filter.saturation = 60;
    filter.gamma = 120;
    filter.contrast = 20;
    filter.sharpness = 12;
    filter.brightness = -30;
    RandomFrame(static_cast<uint32_t>(100 + mode));
    // The expected image: the neutral conversion, then each step by hand.
    CImageBuffer expected;
    ASSERT_EQ(expected.CreateLike(&Finished()), 1);
    if (mode >= 2) {
      DemosaicParams block{0, 100, 100, 100};
      const bool words = mode >= 4;
      RunKernel(&expected, words ? DemosaicInner16 : DemosaicInner8, &Raw(), &block);
      RunKernel(&expected, words ? DemosaicEdge16 : DemosaicEdge8, &Raw(), &block);
    } else {
      std::memcpy(expected.bits(), Raw().bits(), Raw().byte_count());
    }
    const Variant& v = variants[mode];
    if (v.hue != nullptr) {
      HueSaturationParams block{40, 0, 60, 10};
      RunKernel(&expected, v.hue, &expected, &block);
    }
    SingleValueParams gamma{120, 10}, contrast{20, 10}, sharpness{12, 10}, brightness{-30, 10};
    RunKernel(&expected, v.gamma, &expected, &gamma);
    RunKernel(&expected, v.contrast, &expected, &contrast);
    CImageBuffer copy;
    ASSERT_EQ(copy.CreateLike(&expected), 1);
    std::memcpy(copy.bits(), expected.bits(), expected.byte_count());
    RunKernel(&expected, v.sharpness, &copy, &sharpness);
    RunKernel(&expected, v.brightness, &expected, &brightness);

    Convert();
    EXPECT_EQ(Bytes(Finished()), Bytes(expected)) << "mode " << mode;
  }
}

TEST(ColorModes, CodesDepthsAndReportedBits) {
  const struct {
    int32_t depth, code, significant;
  } modes[] = {{8, 0, 8}, {16, 1, 10}, {24, 2, 24}, {32, 3, 32}, {48, 4, 42}, {64, 5, 58}};
  for (const auto& m : modes) {
    EXPECT_EQ(ColorModeForDepth(m.depth), m.code);
    EXPECT_EQ(ColorModeBitsPerPixel(m.code), m.depth);
    EXPECT_EQ(ColorModeSignificantBits(m.code), m.significant);
  }
  for (const int32_t depth : {0, 10, 12, 42, 128, -8}) EXPECT_EQ(ColorModeForDepth(depth), -1);
  EXPECT_EQ(ColorModeSignificantBits(6), -1);
  EXPECT_EQ(ColorModeSignificantBits(-1), -1);
}

TEST_F(Pipeline, RawFramesAreSpreadToTheStrideOnlyWhenNeeded) {
  for (const int32_t width : {170, 172}) {
    Prepare(0, width, 3);
    std::vector<uint8_t> packed(static_cast<size_t>(width) * 3);
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i % 251);
    std::memcpy(Raw().bits(), packed.data(), packed.size());
    SpreadRawFrame(Raw());
    for (int32_t r = 0; r < 3; ++r) {
      EXPECT_EQ(std::memcmp(Raw().bits() + r * Raw().stride(), &packed[r * width],
                            static_cast<size_t>(width)),
                0);
    }
  }
}

TEST_F(Pipeline, UnknownModesAndMissingFramesAreLeftAlone) {
  EXPECT_FALSE(ConvertCameraFrame(6, filter, analog, buffers, services).any());
  EXPECT_FALSE(ConvertCameraFrame(-1, filter, analog, buffers, services).any());
  // No buffers made yet.
  EXPECT_FALSE(ConvertCameraFrame(2, filter, analog, buffers, services).any());
  // A colour mode whose colour buffer was never made converts nothing and writes nowhere.
  ASSERT_EQ(buffers.raw8->Create(8, 6, 8), 1);
  filter.gamma = 150;
  static_cast<void>(ConvertCameraFrame(3, filter, analog, buffers, services));
  EXPECT_TRUE(buffers.color32->empty());
}

TEST_F(Pipeline, PreviewPictureIsDrawableForEveryMode) {
  for (int32_t mode = 0; mode < 6; ++mode) {
    Prepare(mode, 6, 4);
    RandomFrame(3);
    Convert();
    CImageBuffer* picture = MakePreviewPicture(mode, buffers);
    ASSERT_NE(picture, nullptr) << mode;
    EXPECT_EQ(picture->bits_per_pixel(), mode <= 1 ? 8 : 24);
    // Where a conversion was needed, spot-check one pixel of it.
    if (mode == 1) {
      EXPECT_EQ(Get(*picture, 2, 3), (Get(Finished(), 2, 3) >> 2) & 0xFF);
    }
    if (mode == 3) {
      EXPECT_EQ(Get(*picture, 2, 3, 1), Get(Finished(), 2, 3, 1));
    }
    if (mode >= 4) {
      EXPECT_EQ(Get(*picture, 2, 3, 2), (Get(Finished(), 2, 3, 2) >> 2) & 0xFF);
    }

    // Same size: drawn directly, except mode 1, which always goes through the preview buffer.
    const PreviewPlan same = PlanPreview(mode, picture, 6, 4, buffers);
    EXPECT_EQ(same.how, mode == 1 ? PreviewDraw::kCopy : PreviewDraw::kStretchFlipped);
    // Another size: scaled, turned over, into a preview buffer of the client size.
    const PreviewPlan scaled = PlanPreview(mode, picture, 3, 2, buffers);
    ASSERT_EQ(scaled.how, PreviewDraw::kCopy);
    ASSERT_EQ(scaled.source, buffers.preview.get());
    EXPECT_EQ(buffers.preview->width(), 3);
    EXPECT_EQ(buffers.preview->bits_per_pixel(), mode <= 1 ? 8 : 24);
    EXPECT_EQ(Get(*buffers.preview, 0, 1, 0), Get(*picture, 3, 2, 0));
    EXPECT_EQ(PlanPreview(mode, picture, 0, 2, buffers).how, PreviewDraw::kNothing);
  }
  EXPECT_EQ(MakePreviewPicture(7, buffers), nullptr);
}

// The capture thread converts under the frame lock; this camera captures nothing, so the test
// converts without it.
void ConvertUnlocked(CQuorix& camera) NO_THREAD_SAFETY_ANALYSIS {
  camera.ConvertFrame(camera.color_mode);
}

TEST(CameraConversion, TheCameraMakesNineEmptyBuffersAndConvertsWithItsSettings) {
  test::ScratchSettings store;  // the camera saves its settings when it goes
  CQuorix camera;
  camera.Initialize(nullptr);  // fails later without a device object, after making the buffers
  CameraImageBuffers& buffers = camera.image_buffers();
  ASSERT_TRUE(buffers.Complete());
  EXPECT_TRUE(buffers.raw8->empty());
  EXPECT_TRUE(buffers.spare->empty());
  camera.color_mode = kColorModeColor24;
  camera.filter.gamma = 100;
  camera.filter.bayer_gain_red = 200;
  camera.filter.bayer_gain_green = 100;
  camera.filter.bayer_gain_blue = 100;
  camera.filter.bayer_mode = 1;
  ASSERT_EQ(buffers.raw8->Create(8, 6, 8), 1);
  ASSERT_EQ(buffers.color24->Create(8, 6, 24), 1);
  Fill(*buffers.raw8, [](int32_t, int32_t) { return 100; });
  ConvertUnlocked(camera);
  EXPECT_EQ(Get(*buffers.color24, 3, 3, 0), 100);
  EXPECT_EQ(Get(*buffers.color24, 3, 3, 2), 200);
}

}  // namespace
}  // namespace quorix
