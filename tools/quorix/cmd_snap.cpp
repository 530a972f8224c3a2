// snap: single frames into image files; a burst (--count) takes consecutive frames through the
// frame queue and saves them on threads of their own.
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QuorixExt.h"
#include "commands.h"
#include "queued_stream.h"
#include "settings_table.h"
#include "staged_output.h"

namespace quorix_tool {
namespace {

struct FileFormat {
  const char* name;
  const char* extension;
  int32_t code;
};

constexpr FileFormat kFormats[] = {
    {"bmp", ".bmp", QUORIX_FILE_BMP},        {"raw", ".raw", QUORIX_FILE_RAW},
    {"jpeg", ".jpg", QUORIX_FILE_JPEG_100},  {"jpeg70", ".jpg", QUORIX_FILE_JPEG_70},
    {"jpeg20", ".jpg", QUORIX_FILE_JPEG_20}, {"png", ".png", QUORIX_FILE_PNG},
    {"tiff", ".tif", QUORIX_FILE_TIFF},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

const FileFormat& ChooseFormat(const std::string& option, const std::filesystem::path& output) {
  if (!option.empty()) {
    for (const FileFormat& f : kFormats) {
      if (Lower(option) == f.name) return f;
    }
    throw ToolError("unknown --format " + option + " (bmp, raw, jpeg, jpeg70, jpeg20, png, tiff)");
  }
  const std::string ext = Lower(output.extension().string());
  if (ext == ".jpeg") return kFormats[2];
  if (ext == ".tiff") return kFormats[6];
  for (const FileFormat& f : kFormats) {
    if (ext == f.extension) return f;
  }
  throw ToolError("cannot tell the format from \"" + output.string() +
                  "\": name it .bmp, .raw, .jpg, .png or .tif, or give --format");
}

// A name with one number field, %d or %0Nd ("frame-%05d.png"), with `number` in its place; %%
// stands for %. Nothing when the name has no field. Parsed here, never handed to printf: a name
// is data, not a format.
std::optional<std::string> FromPattern(const std::string& pattern, int32_t number) {
  std::string name;
  bool found = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      name += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      name += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    const bool zeros = j < pattern.size() && pattern[j] == '0';
    if (zeros) ++j;
    size_t width = 0;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) &&
           width < 100) {
      width = width * 10 + static_cast<size_t>(pattern[j] - '0');
      ++j;
    }
    if (j >= pattern.size() || pattern[j] != 'd' || found || width >= 100) {
      throw ToolError("\"" + pattern + "\": a file name takes one number field, %d or %05d");
    }
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), zeros ? '0' : ' ');
    name += digits;
    found = true;
    i = j;
  }
  if (!found) return std::nullopt;
  return name;
}

// name.png -> name-24bit-0002.png as needed; a name with a printf number ("frame-%05d.png")
// takes the picture's number, from 1.
std::string NumberedName(const std::filesystem::path& output, int32_t bits, bool per_mode,
                         int32_t index, bool per_index) {
  if (std::optional<std::string> name = FromPattern(output.string(), index + 1)) return *name;
  char suffix[32] = "";
  if (per_mode && per_index) {
    std::snprintf(suffix, sizeof suffix, "-%dbit-%04d", bits, index + 1);
  } else if (per_mode) {
    std::snprintf(suffix, sizeof suffix, "-%dbit", bits);
  } else if (per_index) {
    std::snprintf(suffix, sizeof suffix, "-%04d", index + 1);
  }
  std::string file_name = output.stem().string();
  file_name.append(suffix).append(output.extension().string());
  return (output.parent_path() / file_name).string();
}

// Frames the library may fill ahead of the savers: enough for the whole burst when it fits in
// about a gigabyte, so slow encoders lose no frame.
int32_t BufferCount(int64_t image_bytes, int32_t count) {
  constexpr int64_t kBudget = int64_t{1} << 30;
  const int64_t fit = image_bytes > 0 ? std::max<int64_t>(2, kBudget / image_bytes) : 2;
  return static_cast<int32_t>(std::min<int64_t>(count, fit));
}

// `count` consecutive frames through the frame queue, saved by threads of their own while capture
// goes on; each file's sequence number is printed, and the gaps if frames were lost.
void SnapBurst(Session& session, const FileFormat& format, const std::filesystem::path& output,
               int32_t bits, bool per_mode, int32_t count, bool every_frame) {
  const QuorixHandle h = session.handle();
  NumberedName(output, bits, per_mode, 0, true);  // a bad name fails here, before any frame
  QueuedStream stream(session, BufferCount(QuorixExt_GetBufferSize(h, 1, nullptr), count),
                      every_frame);
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<int32_t, QuorixExtFrame>> work;  // picture number and frame
  bool taking = true;
  std::string failure;
  const auto save = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return !work.empty() || !taking; });
      if (work.empty()) return;
      const auto [index, frame] = work.front();
      work.pop_front();
      lock.unlock();
      std::string name;
      int32_t status = QUORIX_EXT_ERR_MEMORY;
      try {
        name = NumberedName(output, bits, per_mode, index, true);
        status = QuorixExt_SaveFrame(&frame, name.c_str(), format.code);
      } catch (const std::exception&) {
      }
      lock.lock();
      if (status != QUORIX_EXT_OK) {
        if (failure.empty())
          failure = "could not write " + name + ": " + QuorixExt_ErrorText(status);
      } else {
        std::printf("wrote %s (%s, %d x %d, %s, sequence %llu)\n", name.c_str(), format.name,
                    frame.width, frame.height, ColorModeName(bits),
                    static_cast<unsigned long long>(frame.sequence));
      }
      stream.Requeue(frame);
    }
  };
  const unsigned savers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < savers; ++i) threads.emplace_back(save);
  int32_t ended_by = QUORIX_EXT_OK;
  for (int32_t taken = 0; taken < count;) {
    QuorixExtFrame frame;
    const int32_t status = stream.Next(1000, frame);
    if (status == QUORIX_EXT_ERR_TIMEOUT) continue;
    if (status != QUORIX_EXT_OK) {
      ended_by = status;
      break;
    }
    {
      std::lock_guard lock(mutex);
      work.emplace_back(taken++, frame);
    }
    changed.notify_one();
  }
  stream.Stop();
  {
    std::lock_guard lock(mutex);
    taking = false;
  }
  changed.notify_all();
  for (auto& thread : threads) thread.join();
  const QueueAccount& a = stream.account();
  if (count > 1) {
    std::printf("sequence %llu to %llu: %llu gaps, %llu frames lost\n",
                static_cast<unsigned long long>(a.first_sequence),
                static_cast<unsigned long long>(a.last_sequence),
                static_cast<unsigned long long>(a.gaps), static_cast<unsigned long long>(a.lost()));
  }
  if (ended_by != QUORIX_EXT_OK) {
    throw ToolError(std::string("capture ended: ") + QuorixExt_ErrorText(ended_by));
  }
  if (!failure.empty()) throw ToolError(failure);
}

}  // namespace

int RunSnap(const SessionOptions& session_options, const SnapOptions& options) {
  if (options.count < 1) throw ToolError("--count must be at least 1");
  const std::filesystem::path output(options.output);
  const FileFormat& format = ChooseFormat(options.format, output);
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);

  std::vector<int32_t> modes = options.capture.color_modes;
  if (options.all_modes) modes = kColorModeDepths;
  if (modes.empty()) {
    int32_t valid = 0;
    modes.push_back(FindSetting("color-mode")->get(h, &valid));
  }
  const bool per_mode = modes.size() > 1;
  // A pipe or standard output takes one finished picture, through a temporary file (BMP and TIFF
  // are completed by seeking back); the tool's words then go to standard error.
  StagedOutput staged(options.output, "could not write " + options.output);
  if (staged.staged() && (per_mode || options.count > 1)) {
    throw ToolError(options.output + " takes one picture: give one colour mode and no --count");
  }
  std::FILE* const text = staged.text();
  for (const int32_t bits : modes) {
    ApplyColorMode(session, bits);
    if (options.count > 1) {
      SnapBurst(session, format, output, bits, per_mode, options.count, options.every_frame);
      continue;
    }
    for (int32_t i = 0; i < options.count; ++i) {
      // A snapshot without a buffer takes, converts and keeps the frame for the save below.
      session.Check(Quorix_SnapShot(h, nullptr, 0, 1), "snapshot");
      const std::string name = staged.staged()
                                   ? options.output
                                   : NumberedName(output, bits, per_mode, i, options.count > 1);
      const std::string written = staged.staged() ? staged.path() : name;
      if (Quorix_SaveImage(h, written.c_str(), format.code) == 0) {
        const std::string why = session.TakeErrorText();
        throw ToolError("could not write " + name + (why.empty() ? "" : ": " + why));
      }
      staged.Deliver();
      std::fprintf(text, "wrote %s (%s, %d x %d, %s)\n", name.c_str(), format.name, Quorix_Width(h),
                   Quorix_Height(h), ColorModeName(bits));
    }
  }
  return 0;
}

}  // namespace quorix_tool
