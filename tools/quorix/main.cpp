// quorix: list cameras, take pictures, stream, record and change settings from the command line.
// Written only against the library's public headers.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "QuorixSdk.h"
#include "commands.h"
#include "man_page.h"

namespace {

using namespace quorix_tool;

// One day in seconds, 86400, the longest --seconds accepted.
constexpr double kLongestRunSeconds = 24 * 3600;

// Durations: a finite number above 0 and at most a day (not nan, inf or 1e308, which would run
// for ever or overflow the library's milliseconds).
const CLI::Validator kDurationSeconds(
    [](std::string& text) -> std::string {
      // Rejects text that does not parse as a number, NaN, infinities, 0 or less and anything
      // above a day; an empty return string tells CLI11 the value is accepted.
      double seconds = 0;
      if (!CLI::detail::lexical_cast(text, seconds) || !std::isfinite(seconds) || seconds <= 0 ||
          seconds > kLongestRunSeconds) {
        return "takes seconds above 0 and at most 86400 (a day), not " + text;
      }
      return {};
    },
    "SECONDS", "DurationSeconds");

// With several_modes, -m may take several values (snap makes one file each); otherwise expected(1)
// allows exactly one.
void AddCaptureOptions(CLI::App& command, CaptureOptions& options, bool several_modes) {
  if (several_modes) {
    command
        .add_option("-m,--color-mode", options.color_modes,
                    "bits per pixel: 8, 16, 24, 32, 48 or 64 (several: one file each)")
        ->check(CLI::IsMember(kColorModeDepths));
  } else {
    command
        .add_option("-m,--color-mode", options.color_modes,
                    "bits per pixel: 8, 16, 24, 32, 48 or 64")
        ->check(CLI::IsMember(kColorModeDepths))
        ->expected(1);
  }
  command.add_option("-w,--window", options.window,
                     "capture window WIDTHxHEIGHT (centred) or WIDTHxHEIGHT+X+Y");
  command
      .add_option("--clock", options.clock,
                  "sensor clock for this run: 0 normal 24 MHz, 1 half 12 MHz, 2 high 40 MHz "
                  "(default: the stored one, see quorix info)")
      ->check(CLI::Range(0, 2));
  // Negative pauses are rejected; 0 is allowed.
  command.add_option("--wait-ms", options.wait_ms, "pause per frame in continuous capture, ms")
      ->check(CLI::NonNegativeNumber);
}

// Gives two lines: the tool's build version and the library's version.
std::string VersionText() {
  return std::string("quorix ") + QUORIX_TOOL_VERSION + "\nlibrary " + LibraryVersion();
}

// Sections of the manual page that --help has no place for.
constexpr const char* kManExtra = R"(.SH ENVIRONMENT
.TP
.B QUORIX_EMULATION
N emulated cameras instead of the camera driver. Without a driver and without this variable
the tool uses one emulated camera.
.TP
.B XDG_CONFIG_HOME
Where the stored settings are kept (Linux), below Velmat/QuorixM41TQPLDSdk.
.SH JSON OUTPUT
With \-\-json a subcommand prints one JSON object on standard output; its keys stay as listed
here (new keys may be added). Numbers are integers unless said.
.TP
.B list
count, emulated (true or false), cameras (array of objects with number and name).
.TP
.B info
camera, name, emulated, library_version (text), sensor {width, height, bits},
gain {value, min, max, unity}, exposure_us (at the clock of the next capture),
shutter {value, min, max} (larger is a shorter exposure), clock {mode 0 to 2, mhz},
color_mode_bits, window {x, y, width, height, total_width, total_height}, buffer_bytes,
row_bytes, settings (where they are stored).
.TP
.B get
one key per setting name as "quorix get" lists them, with its value, or null when it cannot
be read.
.TP
.B stream
frames, seconds, fps (frames received per second since the start) and camera_fps (the
camera's pace: sequence numbers per second between the first and last frame received), all
three fractions, clock {mode, mhz}, exposure_us, delivered, converted,
skipped, failed_reads, short_reads, first_sequence, last_sequence, gaps,
lost {total, no_buffer, overwritten, failed_read}, ended_by (null, or the text of what ended
capture).
.TP
.B trigger
frames, asked, software_trigger (true on an emulated camera), lost, error (null or text),
records (array of objects with sequence, width, height, bits_per_pixel, waited_seconds (a
fraction) and lost_before).
.SH RAW FRAMES
stream \-\-raw writes each frame's pixels, rows top\-down without padding, frames back to back
with nothing between them, in the colour mode's layout (ffmpeg's pixel format names): 8 bits
gray, 16 gray10le, 24 bgr24, 32 bgr0, 48 bgr48le (10\-bit values in 16\-bit words), 64
bgra64le. With \- they go to standard output and every text to standard error, which names
the size and layout first.
.SH EXIT STATUS
0 on success, 1 when the camera or an operation failed, above 100 for a command\-line error.
.SH EXAMPLES
.nf
quorix info \-\-json
quorix set clock=0 exposure\-us=20000
quorix trigger \-\-count 3 \-\-timeout 10
quorix stream \-\-frames 100 \-m 24 \-\-raw \- | ffmpeg \-f rawvideo \-pixel_format bgr24 \e
    \-video_size 1360x1024 \-framerate 28 \-i \- clip.mkv
.fi
)";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "quorix: the Quorix M41 camera from the command line.\n"
      "Without a camera driver (always on Linux) one emulated camera stands in.",
      "quorix"};
  // Zero or one subcommand; with none, parsing succeeds and the check after parsing reports the
  // error.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", VersionText, "print the tool's and the library's versions");
  bool man = false;
  // Hidden: the build writes the installed manual page with it.
  app.add_flag("--man", man, "print the manual page (roff)")->group("");
  SessionOptions session;
  app.add_option("-c,--camera", session.camera, "camera number, 0 to 31")->check(CLI::Range(0, 31));
  app.add_option("--emulate", session.emulate, "use N emulated cameras (1 to 32)")
      ->check(CLI::Range(1, 32));

  // Each subcommand's callback only stores the work here while parsing; it runs after a successful
  // parse and after the --man check. The closures capture locals of main by reference, which live
  // until main returns.
  std::function<int()> run;

  // Shared by list, info and get; only one subcommand is parsed per run.
  bool json = false;
  const char* const json_help = "one JSON object on stdout, keys as in the manual";
  auto* list_cmd = app.add_subcommand("list", "list the cameras and their names");
  list_cmd->add_flag("--json", json, json_help);
  list_cmd->callback([&] { run = [&] { return RunList(session, json); }; });
  auto* info_cmd = app.add_subcommand(
      "info", "sensor, exposure, clock, colour mode and capture window the next capture uses");
  info_cmd->add_flag("--json", json, json_help);
  info_cmd->callback([&] { run = [&] { return RunInfo(session, json); }; });

  SnapOptions snap;
  auto* snap_cmd = app.add_subcommand("snap", "take pictures and save them to files");
  AddCaptureOptions(*snap_cmd, snap.capture, true);
  snap_cmd->add_option("-o,--output", snap.output, "file name; its extension picks the format")
      ->capture_default_str();
  snap_cmd->add_option("-f,--format", snap.format, "bmp, raw, jpeg, jpeg70, jpeg20, png or tiff");
  snap_cmd->add_option("-n,--count", snap.count, "pictures per colour mode")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  snap_cmd->add_flag("--all-modes", snap.all_modes, "one picture in each of the six colour modes");
  snap_cmd->add_flag("--every-frame", snap.every_frame,
                     "with --count: consecutive frames, none passed over (else the newest each "
                     "time the saving is ready)");
  snap_cmd->callback([&] { run = [&] { return RunSnap(session, snap); }; });

  StreamOptions stream;
  auto* stream_cmd = app.add_subcommand("stream", "continuous capture with live frame statistics");
  AddCaptureOptions(*stream_cmd, stream.capture, false);
  stream_cmd->add_option("-s,--seconds", stream.seconds, "how long")
      ->check(kDurationSeconds)
      ->capture_default_str();
  stream_cmd->add_option("--frames", stream.frames, "stop after this many frames instead")
      ->check(CLI::PositiveNumber);
  stream_cmd->add_flag("-q,--quiet", stream.quiet, "only the summary");
  stream_cmd->add_flag("--every-frame", stream.every_frame,
                       "convert every frame in order instead of the newest one");
  stream_cmd->add_flag("--json", stream.json,
                       "the summary as one JSON object, keys as in the manual");
  stream_cmd->add_option("--raw", stream.raw,
                         "write every frame's pixels to FILE, or to stdout for -: rows top-down "
                         "without padding, frames back to back, layout of the colour mode");
  stream_cmd->callback([&] { run = [&] { return RunStream(session, stream); }; });

  RecordOptions record;
  auto* record_cmd = app.add_subcommand("record", "record an uncompressed AVI clip");
  AddCaptureOptions(*record_cmd, record.capture, false);
  record_cmd->add_option("-o,--output", record.output, "AVI file")->capture_default_str();
  record_cmd->add_option("-s,--seconds", record.seconds, "duration")
      ->check(kDurationSeconds)
      ->capture_default_str();
  record_cmd->callback([&] { run = [&] { return RunRecord(session, record); }; });

  TriggerOptions trigger;
  auto* trigger_cmd = app.add_subcommand(
      "trigger",
      "take frames one per trigger: a software trigger on an emulated camera, else the "
      "camera's trigger input");
  AddCaptureOptions(*trigger_cmd, trigger.capture, false);
  trigger_cmd->add_option("-n,--count", trigger.count, "frames to take")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  trigger_cmd->add_option("-t,--timeout", trigger.timeout_seconds, "seconds to wait for each frame")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  trigger_cmd->add_flag("--json", trigger.json, json_help);
  trigger_cmd->callback([&] { run = [&] { return RunTrigger(session, trigger); }; });

  std::vector<std::string> names;
  auto* get_cmd = app.add_subcommand("get", "show settings as the next capture uses them");
  get_cmd->add_option("names", names, "setting names, e.g. gamma exposure-us (all without names)");
  get_cmd->add_flag("--json", json, "one JSON object: setting name to value (null: not readable)");
  get_cmd->callback([&] { run = [&] { return RunGet(session, names, json); }; });

  std::vector<std::string> assignments;
  auto* set_cmd = app.add_subcommand("set", "change settings: NAME=VALUE ...");
  // At least one NAME=VALUE is required; an empty set is a parse error.
  set_cmd
      ->add_option("assignments", assignments,
                   "e.g. gamma=120 mirror-h=1; prints back what takes effect")
      ->required();
  set_cmd->callback([&] { run = [&] { return RunSet(session, assignments); }; });

  app.add_subcommand("reset", "return the stored settings to their defaults")->callback([&] {
    run = [&] { return RunReset(session); };
  });

  try {
    // CLI11 reports --help and --version as ParseError too; app.exit prints the text and returns
    // their exit status.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  // --man takes precedence: the page is printed and no subcommand runs.
  if (man) {
    std::fputs(ManPage(app, QUORIX_TOOL_VERSION, kManExtra).c_str(), stdout);
    return 0;
  }
  if (!run) {
    std::fprintf(stderr, "quorix: a subcommand is required; quorix --help lists them\n");
    // A command-line error, so above 100 as the manual's exit status section states.
    return 106;
  }
  // ToolError is caught first for the tool's own errors, then any other std::exception; both print
  // one "quorix:" line and end with status 1.
  try {
    return run();
  } catch (const ToolError& e) {
    std::fprintf(stderr, "quorix: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorix: %s\n", e.what());
  }
  return 1;
}
