/*
 * Keeps preview windows as off-screen 24-bit pictures in one process-wide table, keyed by numbers
 * that are never handed out twice. A window can be created only for a class name registered first.
 * A window's drawing context is its own handle, so each draw looks the window up again under the
 * table's lock and copies the picture in, clipped to both sizes. The readers copy the window's
 * details or pixels out under that same lock.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "common/mutex.h"
#include "platform/posix/offscreen_windows.h"
#include "platform/preview_window.h"

namespace quorix::platform {
namespace {

// A virtual screen for centring top-level windows.
constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kScreenHeight = 1080;

struct OffscreenWindow {
  OffscreenWindowInfo info;
  int32_t stride = 0;
  std::vector<uint8_t> pixels;  // 24-bit, top row first
};

// Windows are numbered in a range far from the message queues' so the two never meet; numbers are
// never reused. The drawing context of a window is its own number.
class WindowTable {
 public:
  bool RegisterClass(const std::string& name) {
    MutexLock lock(mutex_);
    return classes_.insert(name).second;
  }
  void UnregisterClass(const std::string& name) {
    MutexLock lock(mutex_);
    classes_.erase(name);
  }

  QuorixWindow Create(OffscreenWindowInfo info) {
    MutexLock lock(mutex_);
    // Zero width or height is allowed and gives an empty picture; an unregistered class name is
    // refused.
    if (classes_.count(info.class_name) == 0 || info.width < 0 || info.height < 0) return nullptr;
    auto window = std::make_unique<OffscreenWindow>();
    // Rows are padded to 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    window->stride = (info.width * 3 + 3) & ~3;
    window->pixels.assign(static_cast<size_t>(window->stride) * info.height, 0);
    window->info = std::move(info);
    // Each window takes the next number, stepping by 16.
    auto* handle = reinterpret_cast<QuorixWindow>(static_cast<uintptr_t>(next_id_));
    next_id_ += 16;
    windows_.emplace(handle, std::move(window));
    return handle;
  }

  void Destroy(QuorixWindow handle) {
    MutexLock lock(mutex_);
    windows_.erase(handle);
  }

  // Runs `use` on the window under the table's lock; false for an unknown window.
  template <typename Use>
  bool With(const void* handle, Use&& use) {
    MutexLock lock(mutex_);
    // The context arrives as a const pointer; the cast only turns it back into the handle type for
    // the lookup.
    auto found = windows_.find(static_cast<QuorixWindow>(const_cast<void*>(handle)));
    if (found == windows_.end()) return false;
    // The callback runs while the lock is held, so the window cannot be destroyed during a draw or
    // read.
    use(*found->second);
    return true;
  }

 private:
  Mutex mutex_;  // callbacks run under it take no other lock
  std::set<std::string> classes_ GUARDED_BY(mutex_);
  std::unordered_map<QuorixWindow, std::unique_ptr<OffscreenWindow>> windows_ GUARDED_BY(mutex_);
  uintptr_t next_id_ GUARDED_BY(mutex_) = uintptr_t{0x40000000};
};

WindowTable& Windows() {
  static WindowTable table;
  return table;
}

// Copies the picture's memory rows into the window, row `first` of memory at the top when not
// turned over, else memory row 0 at the top. Clipped to both.
bool Draw(void* context, const Picture& picture, bool turned_over) {
  // A null or empty picture returns false before the table is touched.
  if (picture.bits == nullptr || picture.width <= 0 || picture.height <= 0) return false;
  const int32_t bytes = picture.bits_per_pixel / 8;
  // Only 1, 3 or 4 bytes per pixel are drawn: 16-, 48- and 64-bit pictures are refused.
  if (bytes != 1 && bytes != 3 && bytes != 4) return false;
  return Windows().With(context, [&](OffscreenWindow& window) {
    const int32_t width = std::min(picture.width, window.info.width);
    const int32_t height = std::min(picture.height, window.info.height);
    for (int32_t row = 0; row < height; ++row) {
      // When not turned over, memory rows are taken bottom up: a picture height of 480 puts memory
      // row 479 at window row 0.
      const int32_t memory_row = turned_over ? row : picture.height - 1 - row;
      const uint8_t* source = picture.bits + static_cast<size_t>(memory_row) * picture.stride;
      uint8_t* target = window.pixels.data() + static_cast<size_t>(row) * window.stride;
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = source + static_cast<size_t>(x) * bytes;
        // Gray repeats its one byte into all three; colour keeps blue, green and red and drops any
        // fourth byte.
        target[3 * x] = pixel[0];
        target[3 * x + 1] = bytes == 1 ? pixel[0] : pixel[1];
        target[3 * x + 2] = bytes == 1 ? pixel[0] : pixel[2];
      }
    }
    // Counted even when clipping leaves nothing copied.
    ++window.info.draws;
  });
}

}  // namespace

bool RegisterPreviewClass(const std::string& class_name) {
  return Windows().RegisterClass(class_name);
}

void UnregisterPreviewClass(const std::string& class_name) {
  Windows().UnregisterClass(class_name);
}

WindowRect ScreenRect() {
  return {0, 0, kScreenWidth, kScreenHeight};
}

bool TopLevelFrameFor(WindowRect& /*rect*/) {
  return true;  // off-screen windows have no frame
}

QuorixWindow CreatePreviewWindow(const std::string& class_name, QuorixWindow parent, int32_t x,
                                 int32_t y, int32_t width, int32_t height) {
  // A parent makes a child window with the child title, style and id; a top-level window gets id
  // 0.
  const bool child = parent != nullptr;
  OffscreenWindowInfo info;
  info.class_name = class_name;
  info.title = child ? kChildPreviewTitle : kTopLevelPreviewTitle;
  info.parent = parent;
  info.style = child ? kChildPreviewStyle : kTopLevelPreviewStyle;
  info.id = child ? kChildPreviewId : 0;
  info.x = x;
  info.y = y;
  info.width = width;
  info.height = height;
  info.visible = true;
  return Windows().Create(std::move(info));
}

void DestroyPreviewWindow(QuorixWindow window) {
  Windows().Destroy(window);
}

void* AcquireWindowContext(QuorixWindow window) {
  // The context is the handle itself when the window exists, else null.
  return Windows().With(window, [](OffscreenWindow&) {}) ? window : nullptr;
}

// Nothing to release, since the context holds no resource.
void ReleaseWindowContext(QuorixWindow /*window*/, void* /*context*/) {}

bool IsWindowShown(QuorixWindow window) {
  bool shown = false;
  Windows().With(window, [&](OffscreenWindow& w) { shown = w.info.visible; });
  return shown;
}

bool WindowClientSize(QuorixWindow window, int32_t& width, int32_t& height) {
  // Zeroed first, so an unknown window reports 0 by 0 along with false.
  width = height = 0;
  return Windows().With(window, [&](OffscreenWindow& w) {
    width = w.info.width;
    height = w.info.height;
  });
}

bool DrawPictureTurnedOver(void* window_context, const Picture& picture) {
  return Draw(window_context, picture, true);
}

bool DrawPicture(void* window_context, const Picture& picture) {
  return Draw(window_context, picture, false);
}

bool DescribeOffscreenWindow(QuorixWindow window, OffscreenWindowInfo& info) {
  return Windows().With(window, [&](OffscreenWindow& w) { info = w.info; });
}

int64_t ReadOffscreenWindowPixels(QuorixWindow window, uint8_t* buffer, int64_t size) {
  int64_t needed = 0;
  Windows().With(window, [&](OffscreenWindow& w) {
    needed = static_cast<int64_t>(w.pixels.size());
    // A null or too-small buffer gets only the needed size back; an unknown window returns 0.
    if (buffer != nullptr && size >= needed) std::memcpy(buffer, w.pixels.data(), w.pixels.size());
  });
  return needed;
}

}  // namespace quorix::platform
