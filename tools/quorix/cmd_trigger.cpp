// trigger: frames taken one per trigger through the frame queue. On an emulated camera the tool
// gives each trigger itself; with a real camera it waits for the camera's trigger input.
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "commands.h"
#include "queued_stream.h"

namespace quorix_tool {
namespace {

// The frame queue waits in slices, so that the whole wait per frame may exceed what one call
// takes.
constexpr int32_t kWaitSliceMs = 1000;
// Buffers the library may fill while frames wait to be taken.
constexpr int32_t kTriggerQueuedBuffers = 4;

}  // namespace

int RunTrigger(const SessionOptions& session_options, const TriggerOptions& options) {
  // The negated comparison for the timeout also rejects NaN.
  if (options.count <= 0) throw ToolError("--count must be above 0");
  if (!(options.timeout_seconds > 0)) throw ToolError("--timeout must be above 0 seconds");
  Session session(session_options);
  ApplyCaptureOptions(session, options.capture);
  if (!options.capture.color_modes.empty()) ApplyColorMode(session, options.capture.color_modes[0]);
  // Passes true for every frame in order, and the kTrigger start so frames come only on a trigger.
  QueuedStream stream(session, kTriggerQueuedBuffers, true, CaptureStart::kTrigger);
  // In JSON mode nothing but the final object is printed on stdout.
  if (!options.json) {
    std::printf("%s %lld frame%s, up to %.1f s each\n",
                session.emulated() ? "software trigger (emulated camera):"
                                   : "waiting for the camera's trigger input:",
                static_cast<long long>(options.count), options.count == 1 ? "" : "s",
                options.timeout_seconds);
    std::fflush(stdout);
  }
  // Records of the frames received so far; the summary counts them, so a run that fails part way
  // still reports the frames already taken.
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  std::string failure;
  using TriggerClock = std::chrono::steady_clock;
  const auto timeout = std::chrono::duration<double>(options.timeout_seconds);
  // The loop stops at the first failure; the remaining triggers are not given.
  for (int64_t i = 0; i < options.count && failure.empty(); ++i) {
    // On an emulated camera the trigger is given before the clock starts, so waited_seconds
    // measures from just after the trigger.
    if (session.emulated()) QuorixEmu_Trigger(session.camera_number());
    const auto start = TriggerClock::now();
    for (;;) {
      QuorixExtFrame frame;
      // The timeout is checked only after a slice returns, so with --timeout 2.5 and slices that
      // each last the full second, failure comes after about 3 s.
      const int32_t status = stream.Next(kWaitSliceMs, frame);
      if (status == QUORIX_EXT_OK) {
        const double waited = std::chrono::duration<double>(TriggerClock::now() - start).count();
        frames.push_back({{"sequence", frame.sequence},
                          {"width", frame.width},
                          {"height", frame.height},
                          {"bits_per_pixel", frame.bits_per_pixel},
                          {"waited_seconds", waited},
                          {"lost_before", frame.lost_before}});
        if (!options.json) {
          std::printf("frame %lld: sequence %llu, %d x %d, %d bits, after %.3f s\n",
                      static_cast<long long>(i + 1),
                      static_cast<unsigned long long>(frame.sequence), frame.width, frame.height,
                      frame.bits_per_pixel, waited);
          std::fflush(stdout);
        }
        stream.Requeue(frame);
        break;
      }
      // Any status other than a frame or a timeout ends the whole run, not just this frame.
      if (status != QUORIX_EXT_ERR_TIMEOUT) {
        failure = std::string("capture ended: ") + QuorixExt_ErrorText(status);
        break;
      }
      if (TriggerClock::now() - start >= timeout) {
        char text[64];
        // Builds the message in a fixed 64-byte buffer; snprintf cuts off anything longer.
        std::snprintf(text, sizeof text, "no triggered frame within %g s", options.timeout_seconds);
        failure = text;
        break;
      }
    }
  }
  // Stopped before the summary so the lost count read from the account is the last one.
  stream.Stop();
  if (options.json) {
    const nlohmann::ordered_json out = {
        {"frames", frames.size()},
        {"asked", options.count},
        {"software_trigger", session.emulated()},
        {"lost", stream.account().lost()},
        {"error",
         failure.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failure)},
        {"records", frames}};
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    std::printf("triggered: %zu of %lld frames, %llu lost\n", frames.size(),
                static_cast<long long>(options.count),
                static_cast<unsigned long long>(stream.account().lost()));
  }
  // Thrown after the summary so main prints the error and exits with 1.
  if (!failure.empty()) throw ToolError(failure);
  return 0;
}

}  // namespace quorix_tool
