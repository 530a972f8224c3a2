// quorixsrc in whole pipelines, as users run them, on an emulated camera that delivers one fixed
// raw frame: the pictures that come out (PNG files, an MJPEG/AVI recording read by ffprobe, RTP
// over the loopback) are checked against the library's own snapshot of the same frame.
#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "file_readers.h"
#include "scratch_folder.h"

namespace {

using quorix::test::Picture;
using quorix::test::ReadPng;
using quorix::test::ScratchFolder;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// A raw frame of noise: 8-bit samples, or 10-bit ones in little-endian words.
std::vector<uint8_t> RawFrame(int32_t bytes_per_sample) {
  std::vector<uint8_t> raw(static_cast<size_t>(kWidth) * kHeight * bytes_per_sample);
  uint32_t state = 12345;
  for (size_t i = 0; i < raw.size(); i += static_cast<size_t>(bytes_per_sample)) {
    state = state * 1103515245u + 12345u;
    const uint32_t sample = (state >> 16) & (bytes_per_sample == 1 ? 0xFFu : 0x3FFu);
    raw[i] = static_cast<uint8_t>(sample);
    if (bytes_per_sample == 2) raw[i + 1] = static_cast<uint8_t>(sample >> 8);
  }
  return raw;
}

// One pipeline run to its end: EOS, or an error, or the time limit.
struct RunResult {
  bool eos = false;
  std::string error;
};

RunResult RunPipeline(const std::string& description, GstClockTime limit = 60 * GST_SECOND) {
  RunResult result;
  GError* parse_error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &parse_error);
  if (pipeline == nullptr) {
    result.error = parse_error != nullptr ? parse_error->message : "parse failed";
    g_clear_error(&parse_error);
    return result;
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, limit, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (message == nullptr) {
    result.error = "no end within the time limit";
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    result.eos = true;
  } else {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    result.error = error->message;
    g_error_free(error);
  }
  if (message != nullptr) gst_message_unref(message);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  return result;
}

class QuorixSrcPipelineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // This build's plugin and registry (written before by the GstQuorixSrc.registry test), read
    // in this process: the scanner program could not load a sanitized plugin.
    g_setenv("GST_PLUGIN_PATH", QUORIX_GST_PLUGIN_DIR, TRUE);
    g_setenv("GST_REGISTRY", QUORIX_GST_REGISTRY, TRUE);
    g_setenv("GST_REGISTRY_FORK", "no", TRUE);
    gst_init(nullptr, nullptr);
  }

  void SetUp() override { ASSERT_EQ(QuorixEmu_Configure(1), 1); }

  // Delivers the raw frame of a colour mode as every frame of the camera.
  void UseFixedFrame(int32_t bits) {
    raw_ = RawFrame(bits == 16 || bits >= 48 ? 2 : 1);
    ASSERT_EQ(QuorixEmu_SetRawFrame(0, raw_.data(), static_cast<uint32_t>(raw_.size())), 1);
  }

  // The library's own picture of the fixed frame: Quorix_SnapShot, as `quorix snap` takes it,
  // into a buffer (top row first) and, when a path is given, a PNG file.
  std::vector<uint8_t> Snapshot(int32_t bits, const std::string& png_path = {}) {
    const QuorixHandle camera = Quorix_Initialize(nullptr);
    EXPECT_NE(camera, 0);
    EXPECT_EQ(Quorix_SetColorMode(camera, bits), 1);
    EXPECT_EQ(Quorix_SetCaptureWindowEx(camera, 1360, 0, kWidth, 1024, 0, kHeight), 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(QuorixExt_GetBufferSize(camera, 1, nullptr)));
    EXPECT_EQ(Quorix_SnapShot(camera, pixels.data(), static_cast<int32_t>(pixels.size()), 1), 1);
    if (!png_path.empty()) {
      EXPECT_EQ(Quorix_SaveImage(camera, png_path.c_str(), QUORIX_FILE_PNG), 1);
    }
    Quorix_Release(camera);
    return pixels;
  }

  ScratchFolder folder_;
  std::vector<uint8_t> raw_;
};

struct PngCase {
  const char* format;
  int32_t bits;
};

void PrintTo(const PngCase& c, std::ostream* out) {
  *out << c.format;
}

class PngFramesTest : public QuorixSrcPipelineTest, public testing::WithParamInterface<PngCase> {};

// quorixsrc num-buffers=30 ! videoconvert ! pngenc ! multifilesink: every file holds the pixels
// of the library's snapshot of the same frame (16-bit samples scaled alike, x 64).
TEST_P(PngFramesTest, EveryFileEqualsTheSnapshot) {
  const PngCase c = GetParam();
  UseFixedFrame(c.bits);
  const std::string snap_path = folder_.Path("snap.png");
  Snapshot(c.bits, snap_path);
  const Picture snap = ReadPng(snap_path);
  ASSERT_TRUE(snap.ok);

  const RunResult run =
      RunPipeline("quorixsrc num-buffers=30 ! video/x-raw,format=" + std::string(c.format) +
                  ",width=" + std::to_string(kWidth) + ",height=" + std::to_string(kHeight) +
                  " ! videoconvert ! pngenc compression-level=1 ! multifilesink location=" +
                  folder_.Path("frame%02d.png"));
  ASSERT_TRUE(run.eos) << run.error;
  for (int i = 0; i < 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "frame%02d.png", i);
    const Picture frame = ReadPng(folder_.Path(name));
    ASSERT_TRUE(frame.ok) << name;
    ASSERT_EQ(frame.width, snap.width);
    ASSERT_EQ(frame.height, snap.height);
    ASSERT_EQ(frame.channels, snap.channels);
    ASSERT_EQ(frame.bits_per_sample, snap.bits_per_sample);
    ASSERT_TRUE(frame.samples == snap.samples) << name << " differs from the snapshot";
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("frame30.png")));
}

INSTANTIATE_TEST_SUITE_P(ColourModes, PngFramesTest,
                         testing::Values(PngCase{"BGR", 24}, PngCase{"GRAY16_LE", 16},
                                         PngCase{"GRAY8", 8}),
                         [](const testing::TestParamInfo<PngCase>& param_info) {
                           return std::string(param_info.param.format);
                         });

struct RecordingCase {
  const char* name;
  const char* encoder;  // the element with its properties
  const char* muxer;
  const char* extension;
  const char* codec;  // as ffprobe names it
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
  *out << c.name;
}

class RecordingTest : public QuorixSrcPipelineTest,
                      public testing::WithParamInterface<RecordingCase> {};

// A five-second recording at the camera's own pace (half clock, full sensor: 8.6 frames/s) that
// ffprobe reads whole: every frame, the right size and length.
TEST_P(RecordingTest, FiveSecondsAreReadWholeByFfprobe) {
  const RecordingCase c = GetParam();
  const std::string encoder_name =
      std::string(c.encoder).substr(0, std::string(c.encoder).find(' '));
  GstElementFactory* factory = gst_element_factory_find(encoder_name.c_str());
  if (factory == nullptr) GTEST_SKIP() << encoder_name << " is not installed";
  gst_object_unref(factory);

  const std::string path = folder_.Path(std::string("clip.") + c.extension);
  const RunResult run =
      RunPipeline(std::string("quorixsrc clock=half num-buffers=43 ! video/x-raw,format=BGR ! "
                              "videoconvert ! ") +
                  c.encoder + " ! " + c.muxer + " ! filesink location=" + path);
  ASSERT_TRUE(run.eos) << run.error;

  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,nb_read_frames:format=duration -of default=nw=1 '" +
      path + "'";
  FILE* probe = popen(command.c_str(), "r");
  ASSERT_NE(probe, nullptr);
  std::string output;
  char line[256];
  while (std::fgets(line, sizeof(line), probe) != nullptr) output += line;
  ASSERT_EQ(pclose(probe), 0) << output;
  EXPECT_NE(output.find(std::string("codec_name=") + c.codec), std::string::npos) << output;
  EXPECT_NE(output.find("width=1360"), std::string::npos) << output;
  EXPECT_NE(output.find("height=1024"), std::string::npos) << output;
  EXPECT_NE(output.find("nb_read_frames=43"), std::string::npos) << output;
  const size_t at = output.find("duration=");
  ASSERT_NE(at, std::string::npos) << output;
  // 43 frame periods. MP4 keeps the buffers' own times, so a machine that held the camera up
  // (frames lost, the rest marked DISCONT) lengthens it; AVI counts frames at the caps' rate.
  const double seconds = std::stod(output.substr(at + 9));
  const double expected = 43 / (12e6 / 1392640);
  EXPECT_GE(seconds, expected - 0.25) << output;
  EXPECT_LE(seconds, std::string(c.extension) == "avi" ? expected + 0.25 : 2 * expected) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RecordingTest,
    testing::Values(RecordingCase{"MjpegAvi", "jpegenc", "avimux", "avi", "mjpeg"},
                    RecordingCase{"H264Mp4", "x264enc speed-preset=ultrafast tune=zerolatency",
                                  "mp4mux", "mp4", "h264"}),
    [](const testing::TestParamInfo<RecordingCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A UDP socket of the loopback on a free port, for udpsrc.
GSocket* LoopbackSocket(uint16_t* port) {
  GSocket* socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  const bool bound = g_socket_bind(socket, address, FALSE, nullptr);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!bound) {
    g_object_unref(socket);
    return nullptr;
  }
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  *port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
  g_object_unref(local);
  return socket;
}

// RTP raw video over 127.0.0.1 into a second pipeline: the frames arrive with the snapshot's
// pixels. The sender is paced (wait-time), so the receiver takes each frame before the next.
TEST_F(QuorixSrcPipelineTest, RtpOverTheLoopbackDeliversEqualFrames) {
  // A frame (57600 bytes) fits the loopback socket's default receive buffer whole.
  constexpr int kWidthRtp = 160, kHeightRtp = 120, kFrames = 10;
  UseFixedFrame(24);
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  ASSERT_NE(camera, 0);
  ASSERT_EQ(Quorix_SetColorMode(camera, 24), 1);
  ASSERT_EQ(Quorix_SetCaptureWindowEx(camera, 1360, 0, kWidthRtp, 1024, 0, kHeightRtp), 1);
  std::vector<uint8_t> expected(static_cast<size_t>(QuorixExt_GetBufferSize(camera, 1, nullptr)));
  ASSERT_EQ(Quorix_SnapShot(camera, expected.data(), static_cast<int32_t>(expected.size()), 1), 1);
  Quorix_Release(camera);

  uint16_t port = 0;
  GSocket* socket = LoopbackSocket(&port);
  ASSERT_NE(socket, nullptr);
  const std::string size = "width=(string)" + std::to_string(kWidthRtp) + ",height=(string)" +
                           std::to_string(kHeightRtp);
  GstElement* receiver = gst_parse_launch(
      ("udpsrc name=in caps=\"application/x-rtp,media=video,clock-rate=90000,encoding-name=RAW,"
       "payload=96,sampling=BGR,depth=(string)8,colorimetry=(string)BT601-5," +
       size + "\" ! rtpvrawdepay ! appsink name=out sync=false")
          .c_str(),
      nullptr);
  ASSERT_NE(receiver, nullptr);
  GstElement* in = gst_bin_get_by_name(GST_BIN(receiver), "in");
  g_object_set(in, "socket", socket, nullptr);
  GstElement* out = gst_bin_get_by_name(GST_BIN(receiver), "out");
  ASSERT_NE(gst_element_set_state(receiver, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);

  const RunResult sent =
      RunPipeline("quorixsrc num-buffers=" + std::to_string(kFrames) +
                  " wait-time=30 frame-delivery=newest ! video/x-raw,format=BGR,width=" +
                  std::to_string(kWidthRtp) + ",height=" + std::to_string(kHeightRtp) +
                  " ! rtpvrawpay ! udpsink host=127.0.0.1 port=" + std::to_string(port));
  ASSERT_TRUE(sent.eos) << sent.error;

  int received = 0;
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), GST_SECOND)) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
    // rtpvrawdepay's rows are packed; the snapshot's are padded to 4 bytes (here the same).
    EXPECT_EQ(map.size, expected.size());
    EXPECT_TRUE(map.size == expected.size() &&
                std::equal(expected.begin(), expected.end(), map.data))
        << "frame " << received << " differs at byte "
        << (std::mismatch(expected.begin(), expected.end(), map.data).first - expected.begin());
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(sample);
    ++received;
  }
  // UDP may drop a frame on a loaded machine; most must come, each of them whole.
  EXPECT_GE(received, kFrames / 2);
  gst_element_set_state(receiver, GST_STATE_NULL);
  gst_object_unref(out);
  gst_object_unref(in);
  gst_object_unref(receiver);
  g_object_unref(socket);
}

}  // namespace
