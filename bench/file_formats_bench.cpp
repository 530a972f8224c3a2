// Saving one full noisy frame in each file format against OpenCV's imwrite of the same pixels,
// paired (paired.h). The library's side is the whole save: the file written beside its target,
// flushed and renamed over it, with the bands of a PNG on a pool of one thread per processor as
// the camera's save has them. Both sides write a file of their own in a scratch folder: a new name
// each time (the previous file removed untimed), as a camera saving a sequence does, or, for the
// "replacing" cases, the same name again, where the library flushes the new file to the disk
// before it takes the old one's place, so that a power cut cannot leave an empty picture. OpenCV
// is asked for what the library
// writes where the two differ by default: an uncompressed TIFF and a progressive JPEG; its PNG
// keeps its own defaults (level 1, run-length strategy, adaptive filters). Extra counters:
// ours_bytes, peer_bytes and size_ratio.
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "image/worker_pool.h"
#include "output/image_writers.h"

#include "bench_frames.h"
#include "opencv_peers.h"
#include "paired.h"

namespace quorix::bench {
namespace {

std::filesystem::path ScratchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "quorix-bench-files";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

double FileBytes(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0.0 : static_cast<double>(size);
}

struct FileCase {
  const char* name;
  int32_t bits_per_pixel;
  int32_t format;
  const char* extension;
  std::vector<int> peer_params;
  bool replacing = false;
};

void RegisterFileCase(const FileCase& file_case) {
  const std::string name = std::string("Paired/save ") + file_case.name +
                           (file_case.replacing ? " replacing" : "") + " vs imwrite";
  AsPaired(benchmark::RegisterBenchmark(name.c_str(), [file_case](benchmark::State& state) {
    const CImageBuffer& picture = NoisySceneFrame(file_case.bits_per_pixel);
    const std::string stem = std::to_string(file_case.format) + "-" +
                             std::to_string(file_case.bits_per_pixel) +
                             (file_case.replacing ? "-again" : "") + file_case.extension;
    const auto ours_path = ScratchFolder() / ("ours-" + stem);
    const auto peer_path = ScratchFolder() / ("peer-" + stem);
    WorkerPool workers(WorkerPool::DefaultThreadCount());
    const auto peer = OpenCvImwrite(picture, peer_path.string(), file_case.peer_params);
    const std::string ours_name = ours_path.string();
    RunPaired(
        state,
        [&] {
          if (file_case.replacing) return;
          std::error_code ignored;
          std::filesystem::remove(ours_path, ignored);
          std::filesystem::remove(peer_path, ignored);
        },
        [&] {
          if (SaveImageFile(ours_name.c_str(), ViewOf(picture), file_case.format, {&workers}) !=
              1) {
            state.SkipWithError("the save failed");
          }
        },
        peer);
    const double ours_bytes = FileBytes(ours_path), peer_bytes = FileBytes(peer_path);
    state.counters["ours_bytes"] = ours_bytes;
    state.counters["peer_bytes"] = peer_bytes;
    state.counters["size_ratio"] = peer_bytes > 0 ? ours_bytes / peer_bytes : 0.0;
  }));
}

const bool registered = [] {
  const std::vector<FileCase> cases = {
      {"BMP 24-bit", 24, kFileBmp, ".bmp", {}},
      {"TIFF 24-bit", 24, kFileTiff, ".tif", {cv::IMWRITE_TIFF_COMPRESSION, 1}},
      {"TIFF 48-bit", 48, kFileTiff, ".tif", {cv::IMWRITE_TIFF_COMPRESSION, 1}},
      {"PNG 24-bit", 24, kFilePng, ".png", {}},
      {"PNG 48-bit", 48, kFilePng, ".png", {}},
      {"JPEG q100",
       24,
       kFileJpeg100,
       ".jpg",
       {cv::IMWRITE_JPEG_QUALITY, 100, cv::IMWRITE_JPEG_PROGRESSIVE, 1}},
      {"JPEG q70",
       24,
       kFileJpeg70,
       ".jpg",
       {cv::IMWRITE_JPEG_QUALITY, 70, cv::IMWRITE_JPEG_PROGRESSIVE, 1}},
  };
  for (const FileCase& file_case : cases) RegisterFileCase(file_case);
  for (const FileCase& file_case : cases) {
    if (file_case.format == kFileBmp || file_case.format == kFilePng ||
        (file_case.format == kFileTiff && file_case.bits_per_pixel == 24)) {
      FileCase again = file_case;
      again.replacing = true;
      RegisterFileCase(again);
    }
  }
  return true;
}();

}  // namespace
}  // namespace quorix::bench
