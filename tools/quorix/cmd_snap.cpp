// snap: single frames into image files.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "settings_table.h"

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

// name.png -> name-24bit-0002.png as needed.
std::string NumberedName(const std::filesystem::path& output, int32_t bits, bool per_mode,
                         int32_t index, bool per_index) {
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

}  // namespace

int RunSnap(const SessionOptions& session_options, const SnapOptions& options) {
  if (options.count < 1) throw ToolError("--count must be at least 1");
  const std::filesystem::path output(options.output);
  const FileFormat& format = ChooseFormat(options.format, output);
  Session session(session_options);
  const QuorixHandle h = session.handle();
  ApplyCaptureOptions(session, options.capture);

  std::vector<int32_t> modes = options.capture.color_modes;
  if (options.all_modes) modes = {8, 16, 24, 32, 48, 64};
  if (modes.empty()) {
    int32_t valid = 0;
    modes.push_back(FindSetting("color-mode")->get(h, &valid));
  }
  const bool per_mode = modes.size() > 1;
  for (const int32_t bits : modes) {
    ApplyColorMode(session, bits);
    for (int32_t i = 0; i < options.count; ++i) {
      // A snapshot without a buffer takes, converts and keeps the frame for the save below.
      session.Check(Quorix_SnapShot(h, nullptr, 0, 1), "snapshot");
      const std::string name = NumberedName(output, bits, per_mode, i, options.count > 1);
      if (Quorix_SaveImage(h, name.c_str(), format.code) == 0) {
        const std::string why = session.TakeErrorText();
        throw ToolError("could not write " + name + (why.empty() ? "" : ": " + why));
      }
      std::printf("wrote %s (%s, %d x %d, %s)\n", name.c_str(), format.name, Quorix_Width(h),
                  Quorix_Height(h), ColorModeName(bits));
    }
  }
  return 0;
}

}  // namespace quorix_tool
