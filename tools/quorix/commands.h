// The subcommands. Each opens its camera through a Session and throws ToolError on failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace quorix_tool {

// Capture options shared by snap, stream and record.
struct CaptureOptions {
  std::vector<int32_t> color_modes;  // bits per pixel; empty: the camera's current mode
  std::string window;                // "WxH" or "WxH+X+Y", empty: unchanged
  std::optional<int32_t> clock;      // 0, 1, 2
  std::optional<int32_t> wait_ms;
};

// Applies the window, clock and wait time; the colour mode is applied per image.
void ApplyCaptureOptions(Session& session, const CaptureOptions& options);
void ApplyColorMode(Session& session, int32_t bits);
const char* ColorModeName(int32_t bits);

struct SnapOptions {
  CaptureOptions capture;
  std::string output = "quorix-snap.png";
  std::string format;  // bmp, raw, jpeg, jpeg70, jpeg20, png, tiff; empty: by extension
  int32_t count = 1;
  bool all_modes = false;
  bool every_frame = false;  // --count frames in order, through the frame queue
};

struct StreamOptions {
  CaptureOptions capture;
  double seconds = 5.0;
  int64_t frames = 0;        // 0: by time
  bool quiet = false;        // summary only, no refreshing line
  bool every_frame = false;  // every frame in order instead of the newest
};

struct RecordOptions {
  CaptureOptions capture;
  std::string output = "quorix-clip.avi";
  double seconds = 3.0;
};

int RunList(const SessionOptions& session);
int RunInfo(const SessionOptions& session);
int RunSnap(const SessionOptions& session, const SnapOptions& options);
int RunStream(const SessionOptions& session, const StreamOptions& options);
int RunRecord(const SessionOptions& session, const RecordOptions& options);
int RunGet(const SessionOptions& session, const std::vector<std::string>& names);
int RunSet(const SessionOptions& session, const std::vector<std::string>& assignments);
int RunReset(const SessionOptions& session);

}  // namespace quorix_tool
