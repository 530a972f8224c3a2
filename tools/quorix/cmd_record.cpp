// record: an AVI clip with a progress bar, then its size and frame count from the file itself.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "QuorixExt.h"
#include "commands.h"
#include "staged_output.h"

namespace quorix_tool {
namespace {

uint32_t LittleEndian32(const unsigned char* p) {
  // Four bytes taken low first: 10 00 00 00 reads as 16.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The clip's frame count as its headers state it: the OpenDML total when present, else the main
// header's. -1 when the file has no AVI header.
int64_t AviFrameCount(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Only the first 64 KiB of the file are searched for headers.
  std::vector<unsigned char> head(64 * 1024);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // Shrinks to the bytes actually read, so a missing or short file leaves fewer than 64 and
  // returns -1 below.
  head.resize(static_cast<size_t>(file.gcount()));
  if (head.size() < 64 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "AVI ", 4) != 0) {
    return -1;
  }
  int64_t frames = -1;
  // A byte-by-byte search for chunk tags rather than a walk of the chunk tree; i + 12 keeps the
  // dmlh read at i + 8 inside the buffer.
  for (size_t i = 12; i + 12 <= head.size(); ++i) {
    // dmlh is returned the moment it is found, even when an avih came first.
    if (std::memcmp(head.data() + i, "dmlh", 4) == 0) return LittleEndian32(head.data() + i + 8);
    // avih: 4 words in, after the chunk header, comes the total frame count.
    if (frames < 0 && std::memcmp(head.data() + i, "avih", 4) == 0 && i + 28 <= head.size()) {
      // Only the first avih counts, since frames is no longer negative after it.
      frames = LittleEndian32(head.data() + i + 8 + 16);
    }
  }
  return frames;
}

void PrintProgress(std::FILE* out, double done, double total, const QuorixExtRecordingStatistics& r,
                   bool terminal) {
  constexpr int kWidth = 30;
  // A total of zero or less shows a full bar, and done past total is capped at full.
  const double fraction = total > 0 ? std::min(done / total, 1.0) : 1.0;
  // 12.5 of 50 s gives 0.25 * 30 = 7.5, truncated to 7 filled characters.
  const int filled = static_cast<int>(fraction * kWidth);
  // %.*s takes the first `filled` of the 30 hashes and %*s pads the rest with spaces; on a
  // terminal \r redraws one line, otherwise each report ends its own line.
  std::fprintf(out, "%s[%.*s%*s] %5.1f / %.1f s  %llu frames written of %llu captured%s",
               terminal ? "\r" : "", filled, "##############################", kWidth - filled, "",
               done, total, static_cast<unsigned long long>(r.frames_written),
               static_cast<unsigned long long>(r.frames_captured), terminal ? "" : "\n");
  std::fflush(out);
}

QuorixExtRecordingStatistics ReadRecording(QuorixHandle h) {
  QuorixExtRecordingStatistics r{};
  // The structure's size is set before the call, as info.size is for the camera information.
  r.size = sizeof r;
  QuorixExt_GetRecordingStatistics(h, &r);
  return r;
}

// Set by SIGINT or SIGTERM: the recording is stopped, so the file is finished, not cut.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
}

}  // namespace

int RunRecord(const SessionOptions& session_options, const RecordOptions& options) {
  // Written as !(seconds > 0) so that NaN is refused as well.
  if (!(options.seconds > 0) || options.seconds > 24 * 3600) {
    throw ToolError("--seconds must lie above 0 and within a day");
  }
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);
  if (!options.capture.color_modes.empty()) ApplyColorMode(session, options.capture.color_modes[0]);

  // The clip may go to a pipe or standard output: then through a temporary file, and every text
  // goes to standard error.
  StagedOutput output(options.output, "record " + options.output);
  const bool staged = output.staged();
  const std::string clip = output.path();
  std::FILE* const text = output.text();
  // At most a day, 86,400,000 ms, which fits in int32_t.
  const auto duration_ms = static_cast<int32_t>(options.seconds * 1000.0);
  Quorix_SetPreviewWindow(h, nullptr, 0, 0, 0, 0);
  session.Check(Quorix_Record(h, clip.c_str(), duration_ms, 0), "record " + options.output);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Staged output sends text to standard error, so the \r redraw is used only when output is not
  // staged and OutputIsTerminal says yes.
  const bool terminal = OutputIsTerminal() && !staged;
  // Starts a second in the past so the first report off a terminal prints at once.
  auto last_print = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  interrupted = 0;
  // The handlers are in place only between the start and stop of recording, so Ctrl-C ends the
  // loop and the clip is still stopped and finished.
  const auto previous_int = std::signal(SIGINT, OnInterrupt);
  const auto previous_term = std::signal(SIGTERM, OnInterrupt);
  while (elapsed() < options.seconds && interrupted == 0) {
    if (terminal || std::chrono::steady_clock::now() - last_print >= std::chrono::seconds(1)) {
      PrintProgress(text, elapsed(), options.seconds, ReadRecording(h), terminal);
      last_print = std::chrono::steady_clock::now();
    }
    LibraryMessage message;
    // The 100 ms wait paces the loop, which limits a terminal's redraws to about ten a second.
    if (session.window().Wait(message, 100) && message.message == QUORIX_MSG_ERROR) {
      std::fprintf(text, "\n%s\n", ErrorWords(static_cast<int32_t>(message.lparam)).c_str());
    }
  }
  // Stopping capture finishes the file (index, frame count, measured rate).
  const double recorded = std::min(elapsed(), options.seconds);
  Quorix_StopPreview(h);
  std::signal(SIGINT, previous_int);
  std::signal(SIGTERM, previous_term);
  // Read after stopping, so the counts include the frames written while the file was finished.
  const QuorixExtRecordingStatistics r = ReadRecording(h);
  PrintProgress(text, recorded, options.seconds, r, terminal);
  if (terminal) std::fprintf(text, "\n");
  if (interrupted != 0) std::fprintf(text, "interrupted: the clip ends after %.1f s\n", recorded);
  if (r.frames_not_written > 0) {
    std::fprintf(
        text,
        "warning: %llu of %llu captured frames were not written (the recorder takes the newest "
        "frame when it is ready, at most 100 a second)\n",
        static_cast<unsigned long long>(r.frames_not_written),
        static_cast<unsigned long long>(r.frames_captured));
  }
  std::error_code error;
  const auto bytes = std::filesystem::file_size(clip, error);
  // A missing clip is an error even though recording started without one.
  if (error) throw ToolError("the clip " + options.output + " was not written");
  const int64_t frames = AviFrameCount(clip);
  // Checked before delivery, so a file without an AVI header is never passed on to the output.
  if (frames < 0) throw ToolError(options.output + " is not an AVI file");
  output.Deliver();
  std::fprintf(text, "wrote %s (%llu bytes, %lld frames)\n", options.output.c_str(),
               static_cast<unsigned long long>(bytes), static_cast<long long>(frames));
  // A mismatch between the headers and the recorder is only reported.
  if (frames != static_cast<int64_t>(r.frames_written)) {
    std::fprintf(text, "warning: the file says %lld frames, the recorder wrote %llu\n",
                 static_cast<long long>(frames), static_cast<unsigned long long>(r.frames_written));
  }
  // A clip with no frames exits with status 1.
  return frames > 0 ? 0 : 1;
}

}  // namespace quorix_tool
