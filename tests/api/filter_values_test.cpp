// Image values by identifier and the named pairs: ranges, storage, the sensor values, errors.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "emulated_camera.h"

namespace quorix::test {
namespace {

// One row per named getter and setter pair. `get` takes the handle and an optional validity flag,
// and `set` returns 1 when it accepts the value; the tests below compare both against the
// identifier-based calls.
struct NamedPair {
  const char* name;
  int32_t id;
  int32_t (*get)(QuorixHandle, int32_t*);
  int32_t (*set)(QuorixHandle, int32_t);
};

// Each entry of QUORIX_FILTER_VALUES becomes a row with the stringized name, the identifier and
// the functions Quorix_Get<name> and Quorix_Set<name>; the range argument is dropped here because
// kRanges lists the ranges separately.
#define QUORIX_TEST_PAIR(name, id, range) {#name, id, Quorix_Get##name, Quorix_Set##name},
// The table has as many rows as the macro has entries; the pair test asserts 27, one fewer than
// the 28 identifiers read by number.
const NamedPair kPairs[] = {QUORIX_FILTER_VALUES(QUORIX_TEST_PAIR)};
#undef QUORIX_TEST_PAIR

// Inclusive ranges of the identifiers that check one; 6 and 10 accept anything.
struct Range {
  // Both bounds are inclusive: the range test expects the setter to accept `minimum` and `maximum`
  // and refuse one past either end.
  int32_t id, minimum, maximum;
};
// Identifiers 14 to 17 accept only 0, and 28 accepts only 0 or 1; the gray-gain test relies on 2
// being refused.
const Range kRanges[] = {
    {1, -255, 255}, {2, -127, 127},  {3, -360, 360},  {4, -255, 255},  {5, 0, 30},
    {7, 0, 400},    {8, 0, 400},     {9, 0, 400},     {11, 0, 200},    {12, 0, 3},
    {13, 0, 1023},  {14, 0, 0},      {15, 0, 0},      {16, 0, 0},      {17, 0, 0},
    {18, 3, 1070},  {19, 0, 2},      {20, 0, 255},    {21, 0, 255},    {22, 0, 255},
    {23, 0, 255},   {24, -255, 255}, {25, -255, 255}, {26, -255, 255}, {27, -255, 255},
    {28, 0, 1},
};

using FilterValues = EmulatedCameraTest;

// A value inside identifier id's range, different for most identifiers.
int32_t DistinctValue(int32_t id) {
  // The default case returns the identifier itself, for example 7 for a Bayer gain limited to
  // 0..400, so each stored value tells which setter wrote it. The other cases cover identifiers
  // whose value is set to a fixed one: 12 (0..3) and 19 (0..2) get a value inside their range, 14
  // to 17 can only hold 0, and 10 gets 1.
  switch (id) {
    case 10:
    case 12:
      return 1;
    case 14:
    case 15:
    case 16:
    case 17:
      return 0;
    case 19:
      return 2;
    default:
      return id;
  }
}

// The array is indexed directly by identifier, so entry 0 is unused. Entry 6, 0x646464, is the
// packed form of the three Bayer gains 7 to 9, each with a default of 100 (0x64).
TEST_F(FilterValues, NothingStoredGivesTheDefaults) {
  const int32_t defaults[29] = {0, 0, 0, 0,  0, 0,   0x646464, 100, 100, 100, 0, 100, 2, 512, 0,
                                0, 0, 0, 64, 0, 128, 128,      128, 128, 0,   0, 0,   0, 0};
  for (int32_t id = 1; id <= 28; ++id) {
    // The getters accept nullptr for the validity flag, so reading a value never requires an out
    // parameter.
    EXPECT_EQ(Quorix_GetFilterValue(camera_, id, nullptr), defaults[id]) << id;
  }
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(FilterValues, TheNamedPairsForwardTheirIdentifier) {
  ASSERT_EQ(std::size(kPairs), 27u);
  // Table order matters because the packed value 6 and the single gains 7 to 9 share storage, and
  // the later writes win.
  for (const NamedPair& pair : kPairs) ASSERT_EQ(pair.set(camera_, DistinctValue(pair.id)), 1);
  // Bayer gains 7 to 9 were set after the packed value 6.
  ASSERT_EQ(Quorix_GetBayerGainRGB(camera_, nullptr), 7 | 8 << 8 | 9 << 16);
  for (const NamedPair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    int32_t valid = -1;
    // For identifier 6 the expected value is 7 | 8<<8 | 9<<16 = 7 + 2048 + 589824 = 591879. This
    // is the last gains written, not the 6 given to its setter.
    const int32_t expected = pair.id == 6 ? (7 | 8 << 8 | 9 << 16) : DistinctValue(pair.id);
    // `valid` starts at -1, so a getter that never writes the flag fails the check below.
    EXPECT_EQ(pair.get(camera_, &valid), expected);
    EXPECT_EQ(valid, 1);
    // The lookup by identifier has to return the same value as the named getter.
    EXPECT_EQ(Quorix_GetFilterValue(camera_, pair.id, nullptr), expected);
  }
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(FilterValues, EachRangeIsInclusiveAndAValueOutsideChangesNothing) {
  for (const Range& r : kRanges) {
    SCOPED_TRACE(r.id);
    // Both ends are accepted. Identifiers 14 to 17 always read back as 0.
    for (int32_t value : {r.minimum, r.maximum}) {
      ASSERT_EQ(Quorix_SetFilterValue(camera_, r.id, value), 1);
      const bool reads_zero = r.id >= 14 && r.id <= 17;
      EXPECT_EQ(Quorix_GetFilterValue(camera_, r.id, nullptr), reads_zero ? 0 : value);
    }
    // Each refused value records exactly one invalid-argument error. TakeErrors drains it, so the
    // next call starts with an empty list.
    for (int32_t value : {r.minimum - 1, r.maximum + 1}) {
      EXPECT_EQ(Quorix_SetFilterValue(camera_, r.id, value), 0);
      EXPECT_EQ(TakeErrors(), std::vector<int32_t>{QUORIX_ERR_INVALID_ARGUMENT});
    }
    // The last accepted write in the first loop was `maximum`, so reading it back here shows that
    // the two refused values left storage unchanged.
    EXPECT_EQ(Quorix_GetFilterValue(camera_, r.id, nullptr),
              r.id >= 14 && r.id <= 17 ? 0 : r.maximum);
  }
}

TEST_F(FilterValues, UnknownIdentifiersFailForBothOperations) {
  // All three identifiers lie outside 1..28. Each pass expects two errors with code 9, one from
  // the get and one from the set, and the get clears the flag to 0.
  for (int32_t id : {0, 29, -1}) {
    int32_t valid = -1;
    EXPECT_EQ(Quorix_GetFilterValue(camera_, id, &valid), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(Quorix_SetFilterValue(camera_, id, 0), 0);
    EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{9, 9}));
  }
  // Unknown handles record nothing and leave the flag alone.
  int32_t valid = -1;
  EXPECT_EQ(Quorix_GetBrightness(0, &valid), 0);
  EXPECT_EQ(valid, -1);
  EXPECT_EQ(Quorix_SetBrightness(0, 1), 0);
}

TEST_F(FilterValues, PackedBayerGainsTakeAndGiveTheLowBytes) {
  // The constant's low byte is 30 (red), the next byte is 20 (green) and the third is 10 (blue);
  // the top byte 0x7F is not kept.
  ASSERT_EQ(Quorix_SetBayerGainRGB(camera_, static_cast<int32_t>(0x7F0A141Eu)), 1);
  EXPECT_EQ(Quorix_GetBayerGainRed(camera_, nullptr), 30);
  EXPECT_EQ(Quorix_GetBayerGainGreen(camera_, nullptr), 20);
  EXPECT_EQ(Quorix_GetBayerGainBlue(camera_, nullptr), 10);
  // A red gain of 300 is within 0..400, but the packed value holds only its low byte: 300 = 0x12C,
  // whose low byte 0x2C is 44.
  ASSERT_EQ(Quorix_SetBayerGainRed(camera_, 300), 1);
  EXPECT_EQ(Quorix_GetBayerGainRGB(camera_, nullptr), 44 | 20 << 8 | 10 << 16);
  // Any nonzero value turns automatic gain on and reads back as 1.
  ASSERT_EQ(Quorix_SetBayerGainAuto(camera_, 5), 1);
  EXPECT_EQ(Quorix_GetBayerGainAuto(camera_, nullptr), 1);
  ASSERT_EQ(Quorix_SetBayerGainAuto(camera_, 0), 1);
  EXPECT_EQ(Quorix_GetBayerGainAuto(camera_, nullptr), 0);
}

TEST_F(FilterValues, GainAndExposureReachTheSensor) {
  // The gain is split across two sensor registers: 700 & 0x3F = 60 goes to register 6, and (700 >>
  // 6) & 0x0F = 10 goes to register 7.
  ASSERT_EQ(Quorix_SetGlobalGain(camera_, 700), 1);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 6), 700 & 0x3F);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 7), (700 >> 6) & 0x0F);
  EXPECT_EQ(Quorix_GetGlobalGain(camera_, nullptr), 700);
  // Setting the global gain does not touch the colour gains.
  EXPECT_EQ(Quorix_GetColorGainRed(camera_, nullptr), 0);

  // Exposure 100 is split in the same way: 100 & 0x3F = 36 goes to register 158 and 100 >> 6 = 1
  // goes to register 159.
  ASSERT_EQ(Quorix_SetExposureTime(camera_, 100), 1);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 158), 100 & 0x3F);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 159), (100 >> 6) & 0x3F);
  EXPECT_EQ(Quorix_GetExposureTime(camera_, nullptr), 100);

  // The getters report what the sensor holds: a write that failed leaves the old value there.
  ASSERT_EQ(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_FAILED_COMMAND, 100), 1);
  // While commands fail, the setters still return 1 and record no error, as the final check
  // confirms.
  EXPECT_EQ(Quorix_SetGlobalGain(camera_, 300), 1);
  EXPECT_EQ(Quorix_SetExposureTime(camera_, 200), 1);
  ASSERT_EQ(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_FAILED_COMMAND, 0), 1);
  EXPECT_EQ(Quorix_GetGlobalGain(camera_, nullptr), 700);
  EXPECT_EQ(Quorix_GetExposureTime(camera_, nullptr), 100);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(FilterValues, TheGrayGainRequestCountsDownAfterAMeasuredFrame) {
  // With no preview window and colour mode 8 in gray mode, SnapShot below measures one frame.
  Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  ASSERT_EQ(Quorix_SetColorMode(camera_, 8), 1);
  ASSERT_EQ(Quorix_SetGrayMode(camera_, 1), 1);
  // The range of identifier 28 is 0..1, so 2 is refused and the stored request is unchanged.
  EXPECT_EQ(Quorix_SetFilterValue(camera_, 28, 2), 0);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{QUORIX_ERR_INVALID_ARGUMENT});
  ASSERT_EQ(Quorix_SetFilterValue(camera_, 28, 1), 1);
  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
  // One measured frame brings the request from 1 back to 0.
  EXPECT_EQ(Quorix_GetFilterValue(camera_, 28, nullptr), 0);
}

TEST_F(FilterValues, AutomaticWhiteBalanceWritesTheBayerGainsBackEveryFrame) {
  Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
  // A scene whose red channel is 1500 permille of normal gives the white balance a red cast to
  // correct.
  QuorixEmuScene scene{};
  scene.cast_red_permille = 1500;
  ASSERT_EQ(QuorixEmu_SetScene(0, &scene), 1);
  // All three gains start at 100 so the correction can be seen as a change in red.
  ASSERT_EQ(Quorix_SetBayerGainRGB(camera_, 100 | 100 << 8 | 100 << 16), 1);
  ASSERT_EQ(Quorix_SetBayerGainAuto(camera_, 1), 1);
  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
  const int32_t red = Quorix_GetBayerGainRed(camera_, nullptr);
  EXPECT_LT(red, 100);  // a red cast is answered by less red gain
  EXPECT_GE(red, 0);
  EXPECT_LE(Quorix_GetBayerGainBlue(camera_, nullptr), 400);
  EXPECT_EQ(Quorix_GetBayerGainAuto(camera_, nullptr), 1);  // set by identifier: stays on
}

// At clock 0, the exposure the library starts from, and after 64 written below, reads as 75056
// microseconds.
TEST_F(FilterValues, RealExposureTimeFollowsLinesAndClock) {
  int32_t valid = -1;
  ASSERT_EQ(Quorix_SetExposureTime(camera_, 64), 1);
  EXPECT_EQ(Quorix_GetRealExposureTime(camera_, &valid), 75056);
  EXPECT_EQ(valid, 1);
  ASSERT_EQ(Quorix_SetExposureTime(camera_, 500), 1);
  // Setting the real time converts microseconds back to lines: 75056 gives 64 again and replaces
  // the 500 written before.
  ASSERT_EQ(Quorix_SetRealExposureTime(camera_, 75056), 1);
  EXPECT_EQ(Quorix_GetExposureTime(camera_, nullptr), 64);
  EXPECT_EQ(Quorix_GetRealExposureTime(camera_, nullptr), 75056);

  // Each clock setting's period, in single precision as the sensor documents it.
  const struct {
    int32_t clock;
    float period_ms;
  } clocks[] = {{0, 1.0f / 24000}, {1, 1.0f / 12000}, {2, 1.0f / 40000}, {3, 1.0f / 40000},
                {4, 1.0f / 20000}, {5, 1.0f / 10000}, {9, 1.0f / 24000}};
  for (const auto& c : clocks) {
    ASSERT_EQ(Quorix_SetHalfClock(camera_, c.clock), 1);
    const auto expected =
        static_cast<int32_t>((1006.0 * 1790 + 613) * static_cast<double>(c.period_ms) * 1000);
    EXPECT_EQ(Quorix_GetRealExposureTime(camera_, nullptr), expected) << c.clock;
  }
  // Clock 0 is restored so the refusals below are converted at the 1/24000 ms period.
  Quorix_SetHalfClock(camera_, 0);
  // Times that map outside 3 to 1070 lines, and negative times, are refused.
  for (int32_t microseconds : {-1, -75056, 2000000000, 30}) {
    // Only 30 is accepted; the other three values each record one error with code 9.
    EXPECT_EQ(Quorix_SetRealExposureTime(camera_, microseconds), microseconds == 30 ? 1 : 0);
  }
  EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{9, 9, 9}));
  EXPECT_EQ(Quorix_GetExposureTime(camera_, nullptr), 1070);
}

}  // namespace
}  // namespace quorix::test
