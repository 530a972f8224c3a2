// stream: continuous capture with live statistics on one refreshing line.
#include <chrono>
#include <cstdio>
#include <vector>

#include "QuorixExt.h"
#include "commands.h"

namespace quorix_tool {
namespace {

using Clock = std::chrono::steady_clock;

QuorixExtStreamStatistics ReadStatistics(QuorixHandle h) {
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  QuorixExt_GetStreamStatistics(h, &s);
  return s;
}

void PrintLine(QuorixHandle h, const QuorixExtStreamStatistics& s, uint64_t messages,
               double seconds, bool final_line) {
  int32_t valid = 0;
  const int32_t exposure_us = Quorix_GetRealExposureTime(h, &valid);
  const int32_t gain = Quorix_GetGlobalGain(h, &valid);
  // The library's rate is measured over about the last second; before its first second the
  // average since the start stands in.
  const double rate = s.frame_rate_tenths > 0 ? s.frame_rate_tenths / 10.0
                      : seconds > 0           ? static_cast<double>(messages) / seconds
                                              : 0.0;
  std::printf(
      "%s%6.1f s  frames %llu  %5.1f fps  skipped %llu  failed %llu  short %llu  "
      "exposure %d us  gain %d%s",
      final_line ? "" : "\r", seconds, static_cast<unsigned long long>(messages), rate,
      static_cast<unsigned long long>(s.frames_skipped),
      static_cast<unsigned long long>(s.failed_reads),
      static_cast<unsigned long long>(s.short_reads), exposure_us, gain, final_line ? "\n" : "   ");
  std::fflush(stdout);
}

}  // namespace

int RunStream(const SessionOptions& session_options, const StreamOptions& options) {
  if (options.seconds <= 0 && options.frames <= 0) {
    throw ToolError("give --seconds or --frames above 0");
  }
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);
  if (!options.capture.color_modes.empty()) ApplyColorMode(session, options.capture.color_modes[0]);

  std::vector<uint8_t> buffer(static_cast<size_t>(QuorixExt_GetBufferSize(h, 1, nullptr)));
  Quorix_SetPreviewWindow(h, nullptr, 0, 0, 0, 0);  // a tool shows no preview window
  QuorixExt_SetFrameDelivery(
      h, options.every_frame ? QUORIX_EXT_DELIVER_EVERY_FRAME : QUORIX_EXT_DELIVER_NEWEST);
  session.Check(Quorix_CallBackPreview(h, session.window().handle(), buffer.data(),
                                       static_cast<int32_t>(buffer.size()), 1),
                "start continuous capture");
  const auto start = Clock::now();
  auto last_print = start;
  const bool terminal = OutputIsTerminal();
  const auto refresh = std::chrono::milliseconds(terminal ? 250 : 1000);
  uint64_t frames = 0;
  int32_t stopped_by = 0;
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (true) {
    if (options.frames > 0 ? frames >= static_cast<uint64_t>(options.frames)
                           : elapsed() >= options.seconds) {
      break;
    }
    LibraryMessage message;
    if (session.window().Wait(message, 100)) {
      if (message.message == QUORIX_MSG_FRAME && message.wparam != 0) {
        ++frames;
      } else if (message.message == QUORIX_MSG_FRAME) {
        const auto error = static_cast<int32_t>(message.lparam);
        std::printf("\nframe error: %s\n", ErrorWords(error).c_str());
        if (error == QUORIX_ERR_TRANSFER_STOPPED) {
          stopped_by = error;
          break;
        }
      }
    }
    if (!options.quiet && Clock::now() - last_print >= refresh) {
      PrintLine(h, ReadStatistics(h), frames, elapsed(), !terminal);
      last_print = Clock::now();
    }
  }
  const double seconds = elapsed();
  Quorix_StopPreview(h);
  const QuorixExtStreamStatistics s = ReadStatistics(h);
  if (!options.quiet && terminal) std::printf("\n");
  std::printf(
      "summary: %llu frames received in %.1f s (%.1f fps); camera delivered %llu, "
      "converted %llu, skipped %llu, failed %llu, short %llu; last sequence %llu\n",
      static_cast<unsigned long long>(frames), seconds,
      seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
      static_cast<unsigned long long>(s.frames_delivered),
      static_cast<unsigned long long>(s.frames_converted),
      static_cast<unsigned long long>(s.frames_skipped),
      static_cast<unsigned long long>(s.failed_reads),
      static_cast<unsigned long long>(s.short_reads),
      static_cast<unsigned long long>(s.last_sequence));
  if (stopped_by != 0) throw ToolError("capture ended: " + ErrorWords(stopped_by));
  return 0;
}

}  // namespace quorix_tool
