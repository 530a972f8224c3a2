// quorix: list cameras, take pictures, stream, record and change settings from the command line.
// Written only against the library's public headers.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "commands.h"

namespace {

using namespace quorix_tool;

constexpr double kLongestRunSeconds = 24 * 3600;

// Durations: a finite number above 0 and at most a day (not nan, inf or 1e308, which would run
// for ever or overflow the library's milliseconds).
const CLI::Validator kDurationSeconds(
    [](std::string& text) -> std::string {
      double seconds = 0;
      if (!CLI::detail::lexical_cast(text, seconds) || !std::isfinite(seconds) || seconds <= 0 ||
          seconds > kLongestRunSeconds) {
        return "takes seconds above 0 and at most 86400 (a day), not " + text;
      }
      return {};
    },
    "SECONDS", "DurationSeconds");

void AddCaptureOptions(CLI::App& command, CaptureOptions& options, bool several_modes) {
  if (several_modes) {
    command
        .add_option("-m,--color-mode", options.color_modes,
                    "bits per pixel: 8, 16, 24, 32, 48 or 64 (several: one file each)")
        ->check(CLI::IsMember({8, 16, 24, 32, 48, 64}));
  } else {
    command
        .add_option("-m,--color-mode", options.color_modes,
                    "bits per pixel: 8, 16, 24, 32, 48 or 64")
        ->check(CLI::IsMember({8, 16, 24, 32, 48, 64}))
        ->expected(1);
  }
  command.add_option("-w,--window", options.window,
                     "capture window WIDTHxHEIGHT (centred) or WIDTHxHEIGHT+X+Y");
  command
      .add_option("--clock", options.clock, "sensor clock: 0 normal 24 MHz, 1 half, 2 high 40 MHz")
      ->check(CLI::Range(0, 2));
  command.add_option("--wait-ms", options.wait_ms, "pause per frame in continuous capture, ms")
      ->check(CLI::NonNegativeNumber);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "quorix: the Quorix M41 camera from the command line.\n"
      "Without a camera driver (always on Linux) one emulated camera stands in."};
  app.require_subcommand(1);
  SessionOptions session;
  app.add_option("-c,--camera", session.camera, "camera number, 0 to 31")->check(CLI::Range(0, 31));
  app.add_option("--emulate", session.emulate, "use N emulated cameras (1 to 32)")
      ->check(CLI::Range(1, 32));

  std::function<int()> run;

  app.add_subcommand("list", "list the cameras and their names")->callback([&] {
    run = [&] { return RunList(session); };
  });
  app.add_subcommand("info", "sensor, ranges, clock, colour mode, capture window, settings place")
      ->callback([&] { run = [&] { return RunInfo(session); }; });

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
  stream_cmd->callback([&] { run = [&] { return RunStream(session, stream); }; });

  RecordOptions record;
  auto* record_cmd = app.add_subcommand("record", "record an uncompressed AVI clip");
  AddCaptureOptions(*record_cmd, record.capture, false);
  record_cmd->add_option("-o,--output", record.output, "AVI file")->capture_default_str();
  record_cmd->add_option("-s,--seconds", record.seconds, "duration")
      ->check(kDurationSeconds)
      ->capture_default_str();
  record_cmd->callback([&] { run = [&] { return RunRecord(session, record); }; });

  std::vector<std::string> names;
  auto* get_cmd = app.add_subcommand("get", "show settings (all without names)");
  get_cmd->add_option("names", names, "setting names, e.g. gamma bayer-gain-red");
  get_cmd->callback([&] { run = [&] { return RunGet(session, names); }; });

  std::vector<std::string> assignments;
  auto* set_cmd = app.add_subcommand("set", "change settings: NAME=VALUE ...");
  set_cmd->add_option("assignments", assignments, "e.g. gamma=120 mirror-h=1")->required();
  set_cmd->callback([&] { run = [&] { return RunSet(session, assignments); }; });

  app.add_subcommand("reset", "return the stored settings to their defaults")->callback([&] {
    run = [&] { return RunReset(session); };
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  try {
    return run();
  } catch (const ToolError& e) {
    std::fprintf(stderr, "quorix: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorix: %s\n", e.what());
  }
  return 1;
}
