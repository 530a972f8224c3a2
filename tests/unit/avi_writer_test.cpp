#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_readers.h"
#include "file_size_limit.h"
#include "image/image_buffer.h"
#include "output/avi_frame.h"
#include "output/avi_writer.h"
#include "test_files.h"

namespace quorix {
namespace {

using test::FourCcAt;
using test::Le32At;

constexpr uint32_t kSensorFrame = 1360 * 1024 * 3;  // S

TEST(AviWriter, HeaderIndexAndSizesAreAsTabled) {
  test::ScratchFolder folder;
  const std::string path = folder.Path("three.avi");
  AviWriter writer;
  ASSERT_EQ(writer.Open(path.c_str(), 1360, 1024, 24), 1);
  const std::vector<uint8_t> frame(kSensorFrame, 0x42);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.WriteFrame(frame.data()), 1);
  ASSERT_EQ(writer.Finish(3000), 1);  // 30 frames in 1000 ms

  const std::vector<uint8_t> b = test::ReadWholeFile(path);
  const uint32_t chunk = kSensorFrame + 8;
  const uint32_t movi_size = 4 + 3 * chunk;
  ASSERT_EQ(b.size(), 232 + 3 * chunk + 8 + 48);
  const struct {
    size_t offset;
    const char* tag;  // or null for a number
    uint32_t value;
  } fields[] = {
      {0, "RIFF", 0},
      {4, nullptr, static_cast<uint32_t>(b.size() - 8)},
      {8, "AVI ", 0},
      {12, "LIST", 0},
      {16, nullptr, 200},
      {20, "hdrl", 0},
      {24, "avih", 0},
      {28, nullptr, 56},
      {32, nullptr, 33333},
      {40, nullptr, 0},
      {44, nullptr, 0x10010},
      {48, nullptr, 3},
      {52, nullptr, 0},
      {56, nullptr, 1},
      {60, nullptr, 4177928},
      {64, nullptr, 1360},
      {68, nullptr, 1024},
      {72, nullptr, 0},
      {76, nullptr, 0},
      {80, nullptr, 0},
      {84, nullptr, 0},
      {88, "LIST", 0},
      {92, nullptr, 124},
      {96, "strl", 0},
      {100, "strh", 0},
      {104, nullptr, 64},
      {108, "vids", 0},
      {112, "DIB ", 0},
      {116, nullptr, 0},
      {120, nullptr, 0},
      {124, nullptr, 0},
      {128, nullptr, 333333},
      {132, nullptr, 10000000},
      {136, nullptr, 0},
      {140, nullptr, 3},
      {144, nullptr, 4177928},
      {148, nullptr, 0},
      {152, nullptr, 0},
      {156, nullptr, 0},
      {160, nullptr, 0},
      {164, nullptr, 0},
      {168, nullptr, 0},
      {172, "strf", 0},
      {176, nullptr, 40},
      {180, nullptr, 40},
      {184, nullptr, 1360},
      {188, nullptr, 1024},
      {192, nullptr, 1 | 24 << 16},
      {196, nullptr, 0},
      {200, nullptr, 0},
      {204, nullptr, 0},
      {208, nullptr, 0},
      {212, nullptr, 0},
      {216, nullptr, 0},
      {220, "LIST", 0},
      {224, nullptr, movi_size},
      {228, "movi", 0},
      {232, "00db", 0},
      {236, nullptr, kSensorFrame},
  };
  for (const auto& f : fields) {
    if (f.tag != nullptr) {
      EXPECT_EQ(FourCcAt(b, f.offset), f.tag) << "offset " << f.offset;
    } else {
      EXPECT_EQ(Le32At(b, f.offset), f.value) << "offset " << f.offset;
    }
  }
  // Maximum bytes per second: the chunk size at the measured 30 frames per second.
  EXPECT_EQ(Le32At(b, 36), 4177928u * 30);

  const size_t idx1 = 232 + 3 * size_t{chunk};
  EXPECT_EQ(FourCcAt(b, idx1), "idx1");
  EXPECT_EQ(Le32At(b, idx1 + 4), 48u);
  const uint32_t offsets[] = {4, 4177932, 8355860};
  for (int i = 0; i < 3; ++i) {
    const size_t e = idx1 + 8 + 16 * static_cast<size_t>(i);
    EXPECT_EQ(FourCcAt(b, e), "00db");
    EXPECT_EQ(Le32At(b, e + 4), 0x10u);
    EXPECT_EQ(Le32At(b, e + 8), offsets[i]);
    EXPECT_EQ(Le32At(b, e + 12), kSensorFrame);
    EXPECT_EQ(FourCcAt(b, 228 + offsets[i]), "00db") << "index entry " << i;
  }
}

// Every colour mode becomes bottom-up, unpadded blue-green-red frames; 37 x 21 gives rows that
// are not a multiple of 4 bytes and an odd chunk size, padded to an even length as RIFF wants.
class AviFrames : public testing::TestWithParam<int32_t> {};

TEST_P(AviFrames, HoldTheFinishedImageBottomUpInBlueGreenRed) {
  constexpr int32_t kWidth = 37, kHeight = 21;
  constexpr uint32_t kFrame = kWidth * kHeight * 3;
  CImageBuffer finished;
  ASSERT_EQ(finished.Create(kWidth, kHeight, GetParam()), 1);
  test::FillPattern(finished, false);
  WorkImage frame;
  ASSERT_TRUE(ConvertAviFrame(ViewOf(finished), frame));
  ASSERT_EQ(frame.pixels.size(), kFrame);

  test::ScratchFolder folder;
  const std::string path = folder.Path("modes.avi");
  AviWriter writer;
  ASSERT_EQ(writer.Open(path.c_str(), kWidth, kHeight, finished.bits_per_pixel()), 1);
  ASSERT_EQ(writer.WriteFrame(frame.pixels.data()), 1);
  ASSERT_EQ(writer.WriteFrame(frame.pixels.data()), 1);
  ASSERT_EQ(writer.Finish(2500), 1);

  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 2u);
  EXPECT_EQ(avi.length, 2u);
  EXPECT_EQ(avi.format_bit_count, 24);
  EXPECT_EQ(avi.format_width, kWidth);
  EXPECT_EQ(avi.format_height, kHeight);
  ASSERT_EQ(avi.frames.size(), 2u);
  ASSERT_TRUE(avi.has_index);
  ASSERT_EQ(avi.index.size(), 2u);
  EXPECT_EQ(avi.movi_size, 4 + 2 * (8 + kFrame + 1));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(avi.frames[i].id, "00db");
    EXPECT_EQ(avi.frames[i].size, kFrame);
    EXPECT_EQ(avi.index[i].size, kFrame);
    EXPECT_EQ(avi.movi_tag_offset + avi.index[i].offset + 8, avi.frames[i].data_offset);
  }
  const uint8_t* data = avi.bytes.data() + avi.frames[0].data_offset;
  for (int32_t row = 0; row < kHeight; ++row) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const test::SourcePixel s = test::PixelAt(finished, x, kHeight - 1 - row);
      const uint8_t* p = data + (static_cast<size_t>(row) * kWidth + x) * 3;
      for (int c = 0; c < 3; ++c) {
        const uint16_t v = s.channels == 1 ? s.v[0] : s.v[c];
        ASSERT_EQ(p[c], s.ten_bit ? v / 4 : v) << "row " << row << " x " << x << " channel " << c;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ColourModes, AviFrames, testing::Values(8, 16, 24, 32, 48, 64),
                         [](const testing::TestParamInfo<int32_t>& p) {
                           return std::to_string(p.param) + "bit";
                         });

TEST(AviWriter, TimingFieldsFollowTheMeasuredRateAndStaySaneWithoutOne) {
  test::ScratchFolder folder;
  const struct {
    uint32_t rate_hundredths, microseconds, scale;
  } cases[] = {
      {3000, 33333, 333333},      {1500, 66666, 666666},
      {0, 33333, 333333},          // unmeasurable: the nominal 30 frames per second
      {1, 100000000, 1000000000},  // one frame per 100 s
      {4000000000u, 1, 1},         // absurdly fast: never 0, which readers divide by
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path("rate.avi");
    AviWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), 4, 2, 24), 1);
    const std::vector<uint8_t> frame(4 * 2 * 3, 1);
    ASSERT_EQ(writer.WriteFrame(frame.data()), 1);
    ASSERT_EQ(writer.Finish(c.rate_hundredths), 1);
    const test::AviFile avi = test::ParseAvi(path);
    ASSERT_TRUE(avi.ok) << avi.error;
    EXPECT_EQ(avi.microseconds_per_frame, c.microseconds) << c.rate_hundredths;
    EXPECT_EQ(avi.scale, c.scale) << c.rate_hundredths;
    EXPECT_EQ(avi.rate, 10000000u);
  }
}

TEST(AviWriter, AFileWithoutFramesIsStillComplete) {
  test::ScratchFolder folder;
  const std::string path = folder.Path("empty.avi");
  AviWriter writer;
  ASSERT_EQ(writer.Open(path.c_str(), 16, 8, 8), 1);
  ASSERT_EQ(writer.Finish(0), 1);
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_TRUE(avi.has_index);
  EXPECT_TRUE(avi.index.empty());
  EXPECT_EQ(avi.total_frames, 0u);
  EXPECT_EQ(avi.movi_size, 4u);
  EXPECT_EQ(avi.bytes.size(), 232u + 8u);
}

TEST(AviWriter, RefusesUnwritablePathsAndSizesAndFramesWhenClosed) {
  test::ScratchFolder folder;
  AviWriter writer;
  EXPECT_EQ(writer.Open(folder.Path("missing/x.avi").c_str(), 16, 8, 24), 0);
  EXPECT_EQ(writer.Open(nullptr, 16, 8, 24), 0);
  EXPECT_EQ(writer.Open(folder.Path("zero.avi").c_str(), 0, 8, 24), 0);
  // One frame of 6 GiB could never fit the format's 32-bit sizes.
  EXPECT_EQ(writer.Open(folder.Path("huge.avi").c_str(), 65536, 32768, 24), 0);
  const uint8_t pixel[3] = {};
  EXPECT_EQ(writer.WriteFrame(pixel), 0);
  EXPECT_EQ(writer.Finish(3000), 0);
  EXPECT_FALSE(writer.is_open());
}

// A third-party reader opens the file and sees the frames, size and rate.
TEST(AviWriter, FfprobeReadsTheFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "ffprobe runs on the Linux host only";
#else
  if (std::system("ffprobe -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffprobe";
  test::ScratchFolder folder;
  const struct {
    int32_t width, height;
    const char* expected;
  } cases[] = {{64, 48,
                "codec_name=rawvideo\nwidth=64\nheight=48\nr_frame_rate=25/1\n"
                "nb_read_frames=5\n"},
               {37, 21,
                "codec_name=rawvideo\nwidth=37\nheight=21\nr_frame_rate=25/1\n"
                "nb_read_frames=5\n"}};
  for (const auto& c : cases) {
    const std::string path = folder.Path("probe.avi");
    AviWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), c.width, c.height, 24), 1);
    const std::vector<uint8_t> frame(static_cast<size_t>(c.width) * c.height * 3, 0x80);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(writer.WriteFrame(frame.data()), 1);
    ASSERT_EQ(writer.Finish(2500), 1);
    const std::string out = folder.Path("probe.txt");
    const std::string command =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" +
        path + "' > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), c.expected) << c.width << " x " << c.height;
  }
#endif
}

std::string Ffprobe(const std::string& path, const std::string& entries) {
#if defined(_WIN32)
  (void)path;
  (void)entries;
  return {};
#else
  const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries " +
                              entries + " -of default=nw=1 '" + path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
#endif
}

bool HaveFfprobe() {
#if defined(_WIN32)
  return false;
#else
  return std::system("ffprobe -version > /dev/null 2>&1") == 0;
#endif
}

// Checks an OpenDML file against its layout: every RIFF holds whole frames, the standard indexes
// point at every frame's data in order, the super index at the standard indexes.
void ExpectOpenDml(const test::AviFile& avi, uint32_t frames, uint32_t frame_bytes) {
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_TRUE(avi.has_odml);
  EXPECT_EQ(avi.odml_total_frames, frames);
  EXPECT_EQ(avi.length, frames);
  EXPECT_EQ(avi.total_frames, avi.frames_per_riff[0]);  // the first RIFF's, for AVI 1.0 readers
  EXPECT_EQ(avi.index.size(), avi.frames_per_riff[0]);  // idx1 covers the first RIFF
  EXPECT_EQ(avi.frames.size(), frames);
  EXPECT_EQ(avi.super_index_longs, 4);
  ASSERT_EQ(avi.super_index.size(), avi.frames_per_riff.size());
  ASSERT_EQ(avi.standard_index.size(), frames);
  for (size_t i = 0; i < avi.super_index.size(); ++i) {
    EXPECT_EQ(avi.super_index[i].offset, avi.standard_indexes[i].offset);
    EXPECT_EQ(avi.super_index[i].duration, avi.frames_per_riff[i]);
    EXPECT_EQ(avi.super_index[i].size, 32 + 8 * avi.frames_per_riff[i]);
  }
  for (uint32_t i = 0; i < frames; ++i) {
    EXPECT_EQ(avi.standard_index[i].data_offset, avi.frames[i].data_offset) << i;
    EXPECT_EQ(avi.standard_index[i].size, frame_bytes) << i;
    EXPECT_EQ(avi.frames[i].size, frame_bytes) << i;
  }
}

// A recording longer than one RIFF goes on in RIFF "AVIX" chunks (here the RIFF limit is a few
// frames instead of a gigabyte); the first RIFF stays a plain AVI 1.0 file.
TEST(AviWriter, BeyondOneRiffTheRecordingContinuesAsOpenDml) {
  test::ScratchFolder folder;
  constexpr int32_t kW = 64, kH = 48;
  constexpr uint32_t kS = kW * kH * 3, kChunk = kS + 8;
  // Three frames in the first RIFF with its two indexes; six in each one after it.
  const uint64_t limit = AviWriter::kOpenDmlHeaderSize + 3 * kChunk + (32 + 3 * 8) + (8 + 3 * 16);
  const std::string path = folder.Path("long.avi");
  AviWriter writer(limit);
  ASSERT_EQ(writer.Open(path.c_str(), kW, kH, 24, 1u << 30), 1);
  EXPECT_TRUE(writer.open_dml_layout());
  std::vector<uint8_t> frame(kS);
  for (uint32_t i = 0; i < 20; ++i) {
    std::fill(frame.begin(), frame.end(), static_cast<uint8_t>(i));
    ASSERT_EQ(writer.WriteFrame(frame.data()), 1) << i;
  }
  ASSERT_EQ(writer.Finish(2500), 1);

  const test::AviFile avi = test::ParseAvi(path);
  ExpectOpenDml(avi, 20, kS);
  EXPECT_EQ(avi.frames_per_riff, (std::vector<uint32_t>{3, 6, 6, 5}));
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(avi.bytes[avi.frames[i].data_offset], i) << i;
  // The header up to "strf" is the classic one, grown only by the lists it holds.
  EXPECT_EQ(Le32At(avi.bytes, 16), 200u + 8 + 24 + 16 * AviWriter::kSuperIndexEntries + 268);
  EXPECT_EQ(avi.frames[0].data_offset, AviWriter::kOpenDmlHeaderSize + 8);
  for (const auto& riff_frames : avi.frames_per_riff) EXPECT_GT(riff_frames, 0u);

  if (HaveFfprobe()) {
    EXPECT_EQ(Ffprobe(path, "stream=nb_read_frames,duration"),
              "duration=0.800000\nnb_read_frames=20\n");
  }
}

// Until a second RIFF is needed, a file laid out for OpenDML is a plain AVI 1.0 file whose extra
// header room is "JUNK".
TEST(AviWriter, AnOpenDmlLayoutWithOneRiffIsPlainAvi) {
  test::ScratchFolder folder;
  const std::string path = folder.Path("short.avi");
  AviWriter writer;
  ASSERT_EQ(writer.Open(path.c_str(), 16, 8, 24, 1u << 30), 1);
  const std::vector<uint8_t> frame(16 * 8 * 3, 7);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(writer.WriteFrame(frame.data()), 1);
  ASSERT_EQ(writer.Finish(3000), 1);
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_FALSE(avi.has_odml);
  EXPECT_TRUE(avi.super_index.empty());
  EXPECT_TRUE(avi.standard_index.empty());
  EXPECT_EQ(avi.total_frames, 4u);
  EXPECT_EQ(avi.index.size(), 4u);
  EXPECT_EQ(avi.frames_per_riff, std::vector<uint32_t>{4});
  if (HaveFfprobe()) {
    EXPECT_EQ(Ffprobe(path, "stream=nb_read_frames"), "nb_read_frames=4\n");
  }
}

#if !defined(_WIN32)
// A full disk in the middle of a frame: the file keeps the frames before it, and when even the
// indexes find no room, the last frames give theirs. The header counts what the file holds.
TEST(AviWriter, AFullDiskEndsTheFileWithTheFramesThatFit) {
  test::ScratchFolder folder;
  constexpr uint32_t kS = 20 * 10 * 3, kChunk = kS + 8;
  const struct {
    uint64_t room;  // bytes after the header
    uint32_t kept;
  } cases[] = {
      {3 * kChunk + 100, 3},  // the fourth frame fails; idx1 for three fits
      {3 * kChunk + 20, 2},   // no room for the index of three: the third frame goes
      {10, 0},                // not one frame
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path("full.avi");
    AviWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), 20, 10, 24), 1);
    const std::vector<uint8_t> frame(kS, 9);
    uint32_t written = 0;
    {
      const test::FileSizeLimit full_disk(AviWriter::kHeaderSize + c.room);
      ASSERT_TRUE(full_disk.active());
      while (writer.WriteFrame(frame.data()) == 1) ++written;
      EXPECT_EQ(writer.WriteFrame(frame.data()), 0);  // no frame after a failed one
      EXPECT_EQ(writer.Seal(), c.kept);
    }
    EXPECT_EQ(writer.Finish(2500), 0);  // not every frame offered is in the file
    const test::AviFile avi = test::ParseAvi(path);
    ASSERT_TRUE(avi.ok) << c.room << ": " << avi.error;
    EXPECT_EQ(avi.total_frames, c.kept) << c.room;
    EXPECT_EQ(avi.length, c.kept);
    EXPECT_EQ(avi.frames.size(), c.kept);
    EXPECT_EQ(avi.index.size(), c.kept);
    EXPECT_EQ(avi.microseconds_per_frame, 40000u);
  }
}
#endif

}  // namespace
}  // namespace quorix
