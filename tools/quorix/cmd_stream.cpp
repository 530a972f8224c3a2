// stream: continuous capture through the frame queue, with live statistics on one refreshing
// line and the sequence gaps the records show.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "QuorixExt.h"
#include "commands.h"
#include "queued_stream.h"

namespace quorix_tool {
namespace {

using Clock = std::chrono::steady_clock;

// Zero-initialises the record and sets size to the record's own byte count before the library
// fills it, so any field the call leaves unset reads as 0.
QuorixExtStreamStatistics ReadStatistics(QuorixHandle h) {
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  QuorixExt_GetStreamStatistics(h, &s);
  return s;
}

// Buffers the tool lets the library fill: enough to ride out a moment's hold-up of this thread.
constexpr int32_t kStreamQueuedBuffers = 8;

// Where --raw sends frames: a file, or standard output for "-" (then every text goes to stderr).
class RawOutput {
 public:
  // An empty target leaves file_ null, so active() is false and SIGPIPE handling is not changed;
  // "-" switches standard output to binary and takes no ownership; any other path is opened and
  // owned, and a failed open throws with the system's error text.
  explicit RawOutput(const std::string& target) {
    if (target.empty()) return;
    if (target == "-") {
      SetBinaryStandardOutput();
      file_ = stdout;
    } else {
      file_ = std::fopen(target.c_str(), "wb");
      if (file_ == nullptr) {
        throw ToolError("--raw " + target + ": " + std::strerror(errno));
      }
      owned_ = true;
    }
#if defined(SIGPIPE)
    // A reader that closes the pipe ends the stream; it does not kill the tool mid-frame.
    std::signal(SIGPIPE, SIG_IGN);
#endif
  }
  // Closes only a file this object opened, so standard output stays open for the rest of the tool.
  ~RawOutput() {
    if (owned_) std::fclose(file_);
  }
  // Copies are deleted so that two objects never close the same FILE.
  RawOutput(const RawOutput&) = delete;
  RawOutput& operator=(const RawOutput&) = delete;

  bool active() const {
    return file_ != nullptr;
  }
  // RunStream uses this to move all text to stderr when frames occupy stdout.
  bool to_stdout() const {
    return file_ == stdout;
  }

  // Rows top-down without their padding: width x bytes per pixel each. False once the reader is
  // gone or the file cannot take more.
  bool Write(const QuorixExtFrame& frame) {
    // The row pointer advances by row_bytes while only width times whole bytes per pixel are
    // written, so any padding at the end of a row is skipped; e.g. 1360 pixels at 24 bits writes
    // 4080 bytes per row.
    const auto* row = static_cast<const uint8_t*>(frame.buffer);
    const size_t bytes = static_cast<size_t>(frame.width) * (frame.bits_per_pixel / 8);
    for (int32_t y = 0; y < frame.height; ++y, row += frame.row_bytes) {
      // A short write ends the frame at once; with SIGPIPE ignored, a pipe closed by its reader
      // shows up here as a failed write and not as the end of the process.
      if (std::fwrite(row, 1, bytes, file_) != bytes) return false;
    }
    // Flushing after every frame makes a closed reader or full disk show up at the frame that hit
    // it, and hands the reader complete frames without waiting for the buffer to fill.
    return std::fflush(file_) == 0;
  }

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

// On a terminal the line is printed again in place; otherwise each call prints its own line.
// final_line selects between the two endings.
void PrintLine(std::FILE* out, QuorixHandle h, const QuorixExtStreamStatistics& s,
               const QueueAccount& a, double seconds, bool final_line) {
  int32_t valid = 0;
  const int32_t exposure_us = Quorix_GetRealExposureTime(h, &valid);
  const int32_t gain = Quorix_GetGlobalGain(h, &valid);
  // The library's rate is measured over about the last second; before its first second the
  // average since the start stands in.
  const double rate = s.frame_rate_tenths > 0 ? s.frame_rate_tenths / 10.0
                      : seconds > 0           ? static_cast<double>(a.frames) / seconds
                                              : 0.0;
  // The leading carriage return rewinds to the start of the line so each refresh overwrites the
  // last, and the three trailing spaces blank leftover characters when the new line is shorter; a
  // final line drops the return and ends with a newline.
  std::fprintf(
      out,
      "%s%6.1f s  frames %llu  %5.1f fps  seq %llu  gaps %llu  lost %llu  skipped %llu  "
      "failed %llu  short %llu  exposure %d us  gain %d%s",
      final_line ? "" : "\r", seconds, static_cast<unsigned long long>(a.frames), rate,
      static_cast<unsigned long long>(a.last_sequence), static_cast<unsigned long long>(a.gaps),
      static_cast<unsigned long long>(a.lost()), static_cast<unsigned long long>(s.frames_skipped),
      static_cast<unsigned long long>(s.failed_reads),
      static_cast<unsigned long long>(s.short_reads), exposure_us, gain, final_line ? "\n" : "   ");
  // Needed because a refreshing line has no newline and would otherwise sit in the buffer.
  std::fflush(out);
}

}  // namespace

int RunStream(const SessionOptions& session_options, const StreamOptions& options) {
  // Written as !(seconds > 0) so NaN is rejected too; when --frames is above 0 it decides the stop
  // and seconds is ignored.
  if (!(options.seconds > 0) && options.frames <= 0) {
    throw ToolError("give --seconds or --frames above 0");
  }
  // Both the JSON summary and raw frames to "-" would go to stdout and mix.
  if (options.json && options.raw == "-") {
    throw ToolError("--json and --raw - both want standard output");
  }
  // The raw target is opened before the camera, so a bad path fails before any capture starts.
  RawOutput raw(options.raw);
  // Text goes where the frames do not.
  std::FILE* const text = raw.to_stdout() ? stderr : stdout;
  // --json implies quiet so that the JSON object is the only text on stdout.
  const bool quiet = options.quiet || options.json;
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);
  // Only the first colour mode is applied; for stream the option accepts a single value.
  if (!options.capture.color_modes.empty()) ApplyColorMode(session, options.capture.color_modes[0]);
  // Read once, after the capture options may have changed it, for the summary.
  const int32_t clock = QuorixExt_GetClock(h);

  QueuedStream stream(session, kStreamQueuedBuffers, options.every_frame);
  const auto start = Clock::now();
  auto last_print = start;
  // Refreshing in place only makes sense on a terminal that receives the text; elsewhere lines
  // come once a second and each ends with a newline.
  const bool terminal = OutputIsTerminal() && text == stdout;
  const auto refresh = std::chrono::milliseconds(terminal ? 250 : 1000);
  int32_t ended_by = QUORIX_EXT_OK;
  bool reader_gone = false;
  bool raw_announced = false;
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (true) {
    const QueueAccount& a = stream.account();
    // The stop condition is checked before each wait, so with --frames the loop ends as soon as
    // the count is reached and no extra frame is taken.
    if (options.frames > 0 ? a.frames >= static_cast<uint64_t>(options.frames)
                           : elapsed() >= options.seconds) {
      break;
    }
    QuorixExtFrame frame;
    // The short 100 ms wait keeps the loop checking the stop condition and the refresh timer even
    // while no frame arrives.
    const int32_t status = stream.Next(100, frame);
    if (status == QUORIX_EXT_OK) {
      // The size is announced once, on the first frame, to stderr; e.g. 1360x1024 at 24 bits gives
      // 4080 x 1024 = 4177920 bytes.
      if (raw.active() && !raw_announced) {
        std::fprintf(
            stderr, "raw frames: %dx%d %s, %lld bytes each\n", frame.width, frame.height,
            RawPixelFormat(frame.bits_per_pixel),
            static_cast<long long>(frame.width) * (frame.bits_per_pixel / 8) * frame.height);
        raw_announced = true;
      }
      const bool written = !raw.active() || raw.Write(frame);
      // The buffer goes back to the queue before leaving the loop, so it is returned even when the
      // reader has gone.
      stream.Requeue(frame);
      if (!written) {
        reader_gone = true;
        break;
      }
    } else if (status != QUORIX_EXT_ERR_TIMEOUT) {
      ended_by = status;
      // The leading newline ends a refreshing line before the message.
      std::fprintf(text, "\ncapture ended: %s\n", QuorixExt_ErrorText(status));
      break;
    }
    if (!quiet && Clock::now() - last_print >= refresh) {
      PrintLine(text, h, ReadStatistics(h), stream.account(), elapsed(), !terminal);
      last_print = Clock::now();
    }
  }
  // Time and count are taken before Stop, so the rate covers the capture loop and not the time
  // spent stopping.
  const double seconds = elapsed();
  const uint64_t received = stream.account().frames;
  stream.Stop();
  // The account is read again after Stop for the sequence and loss counts in the summary.
  const QueueAccount& a = stream.account();
  const QuorixExtStreamStatistics s = ReadStatistics(h);
  int32_t valid = 0;
  const int32_t exposure_us = Quorix_GetRealExposureTime(h, &valid);
  const double rate = seconds > 0 ? static_cast<double>(received) / seconds : 0.0;
  if (reader_gone) {
    std::fprintf(stderr, "quorix: the raw output was closed by its reader after %llu frames\n",
                 static_cast<unsigned long long>(received));
  }
  if (options.json) {
    // ordered_json keeps the keys in the order written here, which is the order the manual lists.
    const nlohmann::ordered_json out = {
        {"frames", received},
        {"seconds", seconds},
        {"fps", rate},
        {"camera_fps", a.camera_rate()},
        {"clock", {{"mode", clock}, {"mhz", ClockMegahertz(clock)}}},
        {"exposure_us", exposure_us},
        {"delivered", s.frames_delivered},
        {"converted", s.frames_converted},
        {"skipped", s.frames_skipped},
        {"failed_reads", s.failed_reads},
        {"short_reads", s.short_reads},
        {"first_sequence", a.first_sequence},
        {"last_sequence", a.last_sequence},
        {"gaps", a.gaps},
        {"lost",
         {{"total", a.lost()},
          {"no_buffer", a.lost_no_buffer},
          {"overwritten", a.lost_overwritten},
          {"failed_read", a.lost_failed_read}}},
        {"ended_by", ended_by == QUORIX_EXT_OK
                         ? nlohmann::ordered_json(nullptr)
                         : nlohmann::ordered_json(QuorixExt_ErrorText(ended_by))}};
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    // Ends the refreshing line so the summary starts on a line of its own.
    if (!quiet && terminal) std::fprintf(text, "\n");
    std::fprintf(text,
                 "summary: %llu frames received in %.1f s (%.1f fps; the camera's pace %.1f fps "
                 "at the %s clock); camera delivered %llu, converted %llu, skipped %llu, failed "
                 "%llu, short %llu; last sequence %llu\n",
                 static_cast<unsigned long long>(received), seconds, rate, a.camera_rate(),
                 ClockName(clock), static_cast<unsigned long long>(s.frames_delivered),
                 static_cast<unsigned long long>(s.frames_converted),
                 static_cast<unsigned long long>(s.frames_skipped),
                 static_cast<unsigned long long>(s.failed_reads),
                 static_cast<unsigned long long>(s.short_reads),
                 static_cast<unsigned long long>(a.last_sequence));
    std::fprintf(
        text,
        "sequence: %llu to %llu, %llu gaps; lost %llu (no free buffer %llu, overwritten %llu, "
        "failed read %llu)\n",
        static_cast<unsigned long long>(a.first_sequence),
        static_cast<unsigned long long>(a.last_sequence), static_cast<unsigned long long>(a.gaps),
        static_cast<unsigned long long>(a.lost()),
        static_cast<unsigned long long>(a.lost_no_buffer),
        static_cast<unsigned long long>(a.lost_overwritten),
        static_cast<unsigned long long>(a.lost_failed_read));
  }
  // Thrown only after the summary is printed, so a failed capture still reports what it got and
  // main exits with 1.
  if (ended_by != QUORIX_EXT_OK) {
    throw ToolError(std::string("capture ended: ") + QuorixExt_ErrorText(ended_by));
  }
  return 0;
}

}  // namespace quorix_tool
