// Shows a live preview of the emulated camera in the library's own top-level window, serving the
// window from this thread's message loop, for the given number of milliseconds. Prints "live"
// once frames are being drawn (a screenshot taken after that shows the scene), then checks what
// the window shows: the colour patches of the emulated scene, top row first.
//
//   live_preview [milliseconds]     exit status 0 when frames arrived and the picture is right
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "scratch_settings.h"

namespace {

constexpr int32_t kWidth = 1360;
constexpr int32_t kHeight = 1024;
constexpr int32_t kFramesBeforeLive = 3;

HWND FindPreview() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        char title[64] = {};
        GetWindowTextA(window, title, sizeof title);
        if (lstrcmpA(title, "Active Window") != 0) return TRUE;
        reinterpret_cast<Search*>(data)->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A busy machine may take seconds for the first full frames under Wine; no frames in this long
// is a fault.
constexpr DWORD kFirstFramesLimitMs = 30000;

// Serves every window of this thread for `ms` milliseconds, and on until the first frames are
// live (up to the limit); counts frame-ready messages.
void Serve(HWND frames_window, DWORD ms, int32_t& frames) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == frames_window && msg.message == QUORIX_MSG_FRAME && msg.wParam != 0) {
        ++frames;
        if (frames == kFramesBeforeLive) {
          std::printf("live\n");
          std::fflush(stdout);
        }
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const DWORD elapsed = GetTickCount() - start;
    const DWORD until = frames >= kFramesBeforeLive ? ms : kFirstFramesLimitMs;
    if (elapsed >= until) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, until - elapsed, QS_ALLINPUT);
  }
}

// The colour of a point of the window's client area as the screen shows it.
COLORREF ShownColour(HWND window, int x, int y) {
  HDC context = GetDC(window);
  const COLORREF colour = GetPixel(context, x, y);
  ReleaseDC(window, context);
  return colour;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD duration = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 1000;
  quorix::test::ScratchSettings store;  // the library's defaults, and nothing left behind
  if (QuorixEmu_Configure(1) != 1) return 2;
  HWND frames_window = CreateWindowExA(0, "STATIC", "frames", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       nullptr, nullptr);
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  if (camera == 0) return 2;
  int failures = 0;
  Quorix_SetColorMode(camera, 24);
  // No placement set: a top-level window of the capture size, centred on the screen.
  if (Quorix_CallBackPreview(camera, reinterpret_cast<QuorixWindow>(frames_window), nullptr, 0,
                             1) != 1) {
    std::printf("preview did not start: error %d\n", Quorix_GetLastError(camera));
    return 1;
  }
  int32_t frames = 0;
  const DWORD start = GetTickCount();
  Serve(frames_window, duration, frames);
  std::printf("%d frames in %lu ms\n", frames, static_cast<unsigned long>(GetTickCount() - start));
  if (frames < kFramesBeforeLive) ++failures;

  HWND preview = FindPreview();
  RECT client{};
  if (preview == nullptr || !IsWindowVisible(preview) || !GetClientRect(preview, &client) ||
      client.right != kWidth || client.bottom != kHeight) {
    std::printf("no visible preview window of %d x %d\n", kWidth, kHeight);
    ++failures;
  } else {
    // The scene: a gray ramp across the top quarter, then six colour patches (red, green, blue,
    // yellow, cyan, magenta) across the second quarter, gray below.
    const int patch_row = kHeight * 3 / 8;
    const COLORREF red = ShownColour(preview, kWidth / 12, patch_row);
    const COLORREF blue = ShownColour(preview, kWidth * 5 / 12, patch_row);
    const COLORREF ramp_left = ShownColour(preview, 20, kHeight / 8);
    const COLORREF ramp_right = ShownColour(preview, kWidth - 20, kHeight / 8);
    std::printf("red patch %06lx, blue patch %06lx, ramp %06lx to %06lx\n",
                static_cast<unsigned long>(red), static_cast<unsigned long>(blue),
                static_cast<unsigned long>(ramp_left), static_cast<unsigned long>(ramp_right));
    if (!(GetRValue(red) > 2 * GetGValue(red) && GetBValue(blue) > 2 * GetRValue(blue) &&
          GetRValue(ramp_right) > GetRValue(ramp_left) + 100)) {
      std::printf("the window does not show the scene top row first\n");
      ++failures;
    }
  }
  Quorix_StopPreview(camera);
  Quorix_Close(camera);
  Quorix_Release(camera);
  DestroyWindow(frames_window);
  return failures == 0 ? 0 : 1;
}
