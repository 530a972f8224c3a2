// record: an AVI clip with a progress bar, then its size and frame count from the file itself.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "QuorixExt.h"
#include "commands.h"

namespace quorix_tool {
namespace {

uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The clip's frame count as its headers state it: the OpenDML total when present, else the main
// header's. -1 when the file has no AVI header.
int64_t AviFrameCount(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> head(64 * 1024);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(file.gcount()));
  if (head.size() < 64 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "AVI ", 4) != 0) {
    return -1;
  }
  int64_t frames = -1;
  for (size_t i = 12; i + 12 <= head.size(); ++i) {
    if (std::memcmp(head.data() + i, "dmlh", 4) == 0) return LittleEndian32(head.data() + i + 8);
    // avih: 4 words in, after the chunk header, comes the total frame count.
    if (frames < 0 && std::memcmp(head.data() + i, "avih", 4) == 0 && i + 28 <= head.size()) {
      frames = LittleEndian32(head.data() + i + 8 + 16);
    }
  }
  return frames;
}

void PrintProgress(double done, double total, uint64_t frames, bool terminal) {
  constexpr int kWidth = 30;
  const double fraction = total > 0 ? std::min(done / total, 1.0) : 1.0;
  const int filled = static_cast<int>(fraction * kWidth);
  std::printf("%s[%.*s%*s] %5.1f / %.1f s  %llu frames%s", terminal ? "\r" : "", filled,
              "##############################", kWidth - filled, "", done, total,
              static_cast<unsigned long long>(frames), terminal ? "" : "\n");
  std::fflush(stdout);
}

}  // namespace

int RunRecord(const SessionOptions& session_options, const RecordOptions& options) {
  if (options.seconds <= 0 || options.seconds > 24 * 3600) {
    throw ToolError("--seconds must lie above 0 and within a day");
  }
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);
  if (!options.capture.color_modes.empty()) ApplyColorMode(session, options.capture.color_modes[0]);

  const auto duration_ms = static_cast<int32_t>(options.seconds * 1000.0);
  Quorix_SetPreviewWindow(h, nullptr, 0, 0, 0, 0);
  session.Check(Quorix_Record(h, options.output.c_str(), duration_ms, 0),
                "record " + options.output);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  const bool terminal = OutputIsTerminal();
  auto last_print = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (elapsed() < options.seconds) {
    QuorixExt_GetStreamStatistics(h, &s);
    if (terminal || std::chrono::steady_clock::now() - last_print >= std::chrono::seconds(1)) {
      PrintProgress(elapsed(), options.seconds, s.frames_converted, terminal);
      last_print = std::chrono::steady_clock::now();
    }
    LibraryMessage message;
    if (session.window().Wait(message, 100) && message.message == QUORIX_MSG_ERROR) {
      std::printf("\n%s\n", ErrorWords(static_cast<int32_t>(message.lparam)).c_str());
    }
  }
  // Stopping capture finishes the file (index, frame count, measured rate).
  Quorix_StopPreview(h);
  QuorixExt_GetStreamStatistics(h, &s);
  PrintProgress(options.seconds, options.seconds, s.frames_converted, terminal);
  if (terminal) std::printf("\n");
  std::error_code error;
  const auto bytes = std::filesystem::file_size(options.output, error);
  if (error) throw ToolError("the clip " + options.output + " was not written");
  const int64_t frames = AviFrameCount(options.output);
  if (frames < 0) throw ToolError(options.output + " is not an AVI file");
  std::printf("wrote %s (%llu bytes, %lld frames)\n", options.output.c_str(),
              static_cast<unsigned long long>(bytes), static_cast<long long>(frames));
  return frames > 0 ? 0 : 1;
}

}  // namespace quorix_tool
