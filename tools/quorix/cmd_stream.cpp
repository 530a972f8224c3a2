// stream: continuous capture through the frame queue, with live statistics on one refreshing
// line and the sequence gaps the records show.
#include <chrono>
#include <cstdio>
#include <string>

#include "QuorixExt.h"
#include "commands.h"
#include "queued_stream.h"

namespace quorix_tool {
namespace {

using Clock = std::chrono::steady_clock;

QuorixExtStreamStatistics ReadStatistics(QuorixHandle h) {
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  QuorixExt_GetStreamStatistics(h, &s);
  return s;
}

// Buffers the tool lets the library fill: enough to ride out a moment's hold-up of this thread.
constexpr int32_t kQueuedBuffers = 8;

void PrintLine(QuorixHandle h, const QuorixExtStreamStatistics& s, const QueueAccount& a,
               double seconds, bool final_line) {
  int32_t valid = 0;
  const int32_t exposure_us = Quorix_GetRealExposureTime(h, &valid);
  const int32_t gain = Quorix_GetGlobalGain(h, &valid);
  // The library's rate is measured over about the last second; before its first second the
  // average since the start stands in.
  const double rate = s.frame_rate_tenths > 0 ? s.frame_rate_tenths / 10.0
                      : seconds > 0           ? static_cast<double>(a.frames) / seconds
                                              : 0.0;
  std::printf(
      "%s%6.1f s  frames %llu  %5.1f fps  seq %llu  gaps %llu  lost %llu  skipped %llu  "
      "failed %llu  short %llu  exposure %d us  gain %d%s",
      final_line ? "" : "\r", seconds, static_cast<unsigned long long>(a.frames), rate,
      static_cast<unsigned long long>(a.last_sequence), static_cast<unsigned long long>(a.gaps),
      static_cast<unsigned long long>(a.lost()), static_cast<unsigned long long>(s.frames_skipped),
      static_cast<unsigned long long>(s.failed_reads),
      static_cast<unsigned long long>(s.short_reads), exposure_us, gain, final_line ? "\n" : "   ");
  std::fflush(stdout);
}

}  // namespace

int RunStream(const SessionOptions& session_options, const StreamOptions& options) {
  if (!(options.seconds > 0) && options.frames <= 0) {
    throw ToolError("give --seconds or --frames above 0");
  }
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);
  if (!options.capture.color_modes.empty()) ApplyColorMode(session, options.capture.color_modes[0]);

  QueuedStream stream(session, kQueuedBuffers, options.every_frame);
  const auto start = Clock::now();
  auto last_print = start;
  const bool terminal = OutputIsTerminal();
  const auto refresh = std::chrono::milliseconds(terminal ? 250 : 1000);
  int32_t ended_by = QUORIX_EXT_OK;
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (true) {
    const QueueAccount& a = stream.account();
    if (options.frames > 0 ? a.frames >= static_cast<uint64_t>(options.frames)
                           : elapsed() >= options.seconds) {
      break;
    }
    QuorixExtFrame frame;
    const int32_t status = stream.Next(100, frame);
    if (status == QUORIX_EXT_OK) {
      stream.Requeue(frame);
    } else if (status != QUORIX_EXT_ERR_TIMEOUT) {
      ended_by = status;
      std::printf("\ncapture ended: %s\n", QuorixExt_ErrorText(status));
      break;
    }
    if (!options.quiet && Clock::now() - last_print >= refresh) {
      PrintLine(h, ReadStatistics(h), stream.account(), elapsed(), !terminal);
      last_print = Clock::now();
    }
  }
  const double seconds = elapsed();
  const uint64_t received = stream.account().frames;
  stream.Stop();
  const QueueAccount& a = stream.account();
  const QuorixExtStreamStatistics s = ReadStatistics(h);
  if (!options.quiet && terminal) std::printf("\n");
  std::printf(
      "summary: %llu frames received in %.1f s (%.1f fps); camera delivered %llu, "
      "converted %llu, skipped %llu, failed %llu, short %llu; last sequence %llu\n",
      static_cast<unsigned long long>(received), seconds,
      seconds > 0 ? static_cast<double>(received) / seconds : 0.0,
      static_cast<unsigned long long>(s.frames_delivered),
      static_cast<unsigned long long>(s.frames_converted),
      static_cast<unsigned long long>(s.frames_skipped),
      static_cast<unsigned long long>(s.failed_reads),
      static_cast<unsigned long long>(s.short_reads),
      static_cast<unsigned long long>(a.last_sequence));
  std::printf(
      "sequence: %llu to %llu, %llu gaps; lost %llu (no free buffer %llu, overwritten %llu, "
      "failed read %llu)\n",
      static_cast<unsigned long long>(a.first_sequence),
      static_cast<unsigned long long>(a.last_sequence), static_cast<unsigned long long>(a.gaps),
      static_cast<unsigned long long>(a.lost()), static_cast<unsigned long long>(a.lost_no_buffer),
      static_cast<unsigned long long>(a.lost_overwritten),
      static_cast<unsigned long long>(a.lost_failed_read));
  if (ended_by != QUORIX_EXT_OK) {
    throw ToolError(std::string("capture ended: ") + QuorixExt_ErrorText(ended_by));
  }
  return 0;
}

}  // namespace quorix_tool
