// The subcommands. Each opens its camera through a Session and throws ToolError on failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace quorix_tool {

// The bits per pixel that Quorix_SetColorMode takes, in code order.
inline const std::vector<int32_t> kColorModeDepths = {8, 16, 24, 32, 48, 64};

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
// ffmpeg's name for the layout of a colour mode's pixels ("bgr24" for 24 bits).
const char* RawPixelFormat(int32_t bits);
// "high (40 MHz)" for clock 2, and its frequency.
const char* ClockName(int32_t clock);
int32_t ClockMegahertz(int32_t clock);
// "1.2.3" from Quorix_GetDllVersion.
std::string LibraryVersion();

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
  bool json = false;         // the summary as one JSON object, nothing else on stdout
  std::string raw;           // file or "-" (stdout) that receives every frame's pixels
};

struct TriggerOptions {
  CaptureOptions capture;
  int64_t count = 1;           // frames to take
  double timeout_seconds = 5;  // per frame
  bool json = false;
};

struct RecordOptions {
  CaptureOptions capture;
  std::string output = "quorix-clip.avi";
  double seconds = 3.0;
};

int RunList(const SessionOptions& session, bool json);
int RunInfo(const SessionOptions& session, bool json);
int RunSnap(const SessionOptions& session, const SnapOptions& options);
int RunStream(const SessionOptions& session, const StreamOptions& options);
int RunRecord(const SessionOptions& session, const RecordOptions& options);
int RunTrigger(const SessionOptions& session, const TriggerOptions& options);
int RunGet(const SessionOptions& session, const std::vector<std::string>& names, bool json);
int RunSet(const SessionOptions& session, const std::vector<std::string>& assignments);
int RunReset(const SessionOptions& session);

}  // namespace quorix_tool
