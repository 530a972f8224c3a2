/*
 * Quorix viewer: a small Win32 program that shows the camera's live picture and offers snapshots,
 * recording, the colour mode and the camera's property dialogs. Public headers only.
 *
 *   quorix-viewer [--snapshot-after N] [--exit-after MS]
 *
 * --snapshot-after N chooses File > Save snapshot once N frames have arrived (for unattended
 * runs), prints the file's name and closes the viewer, or with --exit-after MS closes it after
 * that many ms. The exit status is then 0 only when the snapshot file was written.
 * Without a camera driver the viewer uses one emulated camera.
 */
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"

/* Command and timer ids share one enum. Each colour item's id is IDM_COLOR_FIRST plus an index
   0..5 into kColorModes, so 200 is 8 bits and 205 is 64 bits. MainProc gets the index back by
   subtracting IDM_COLOR_FIRST. */
enum {
  IDM_SNAPSHOT = 100,
  IDM_RECORD,
  IDM_EXIT,
  IDM_COLOR_FIRST = 200, /* + index into kColorModes */
  IDM_IMAGE_DIALOG = 300,
  IDM_ANALOG_DIALOG,
  IDM_CAMERA_DIALOG,
  ID_STATUS = 400,
  ID_TIMER_EXIT = 1,
  ID_TIMER_RECORDING = 2
};

/* BuildMenu, ChooseColorMode and MainProc each loop over or range-check exactly six entries, so
   those counts must change with this table. */
static const int kColorModes[] = {8, 16, 24, 32, 48, 64};

/* State shared by the window procedure and its helpers. color_mode starts at 24: BuildMenu checks
   that item and WinMain sets the camera to it before the first live start. */
static struct {
  HWND main;
  HWND status;
  QuorixHandle camera;
  /* The frame buffer handed to Quorix_CallBackPreview. StartLive replaces it on each start so its
     size follows the current settings, and WinMain frees it only after releasing the camera. */
  unsigned char* buffer;
  long frames;
  int color_mode;
  int recording;
  int snapshots;
  /* Zero means no unattended snapshot; otherwise OnFrame posts the snapshot command when frames
     reaches this count. */
  long snapshot_after;
  long exit_after;
  int snapshot_written;
} g = {NULL, NULL, 0, NULL, 0, 24, 0, 0, 0, 0, 0};

/* Part 0 of the status bar shows frame or recording counts; part 1 shows messages and errors. */
static void SetStatus(int part, const char* text) {
  SendMessageA(g.status, SB_SETTEXTA, (WPARAM)part, (LPARAM)text);
}

/* Reads the camera's last error, so it has to run right after the failing call, before another
   call can set a different one. */
static void ShowError(const char* what) {
  char text[256];
  snprintf(text, sizeof text, "%s: %s", what, QuorixExt_ErrorText(Quorix_GetLastError(g.camera)));
  SetStatus(1, text);
}

/* The preview fills the client area above the status bar. */
static void PlacePreview(void) {
  RECT client, bar;
  GetClientRect(g.main, &client);
  GetWindowRect(g.status, &bar);
  /* The height leaves out the status bar's outer height so the bar stays visible below the
     picture. */
  Quorix_SetPreviewWindow(g.camera, (QuorixWindow)g.main, 0, 0, client.right,
                          client.bottom - (bar.bottom - bar.top));
}

/* Sizes one frame for the current colour mode and window, reallocates g.buffer, then restarts live
   capture into that buffer with g.main as the window. It returns 0 on allocation or start failure. */
static int StartLive(void) {
  int32_t size = 0;
  free(g.buffer);
  size = (int32_t)QuorixExt_GetBufferSize(g.camera, 1, NULL);
  /* A size of 0 or less still allocates 1 byte, so malloc(0) returning NULL cannot count as an
     allocation failure. */
  g.buffer = (unsigned char*)malloc(size > 0 ? (size_t)size : 1);
  if (g.buffer == NULL) return 0;
  PlacePreview();
  if (!Quorix_CallBackPreview(g.camera, (QuorixWindow)g.main, g.buffer, size, 1)) {
    ShowError("live picture");
    return 0;
  }
  return 1;
}

static void SaveSnapshot(void) {
  char name[MAX_PATH];
  /* The pre-increment numbers files from 001, e.g. quorix-snapshot-001.bmp. */
  snprintf(name, sizeof name, "quorix-snapshot-%03d.bmp", ++g.snapshots);
  if (Quorix_SaveImage(g.camera, name, QUORIX_FILE_BMP)) {
    char full[MAX_PATH], text[MAX_PATH + 16];
    GetFullPathNameA(name, sizeof full, full, NULL);
    snprintf(text, sizeof text, "saved %s", full);
    SetStatus(1, text);
    printf("snapshot %s\n", full);
    fflush(stdout);
    {
      WIN32_FILE_ATTRIBUTE_DATA file;
      /* Only this result decides WinMain's exit status in an unattended run. The file must exist
         and its low size word must exceed 54 bytes. */
      g.snapshot_written = GetFileAttributesExA(full, GetFileExInfoStandard, &file) &&
                           file.nFileSizeLow > 54; /* more than a BMP header */
    }
    /* Without --exit-after, an unattended run closes right after its first written snapshot; with
       it, the exit timer does the closing. */
    if (g.snapshot_after > 0 && g.exit_after == 0) PostMessageA(g.main, WM_CLOSE, 0, 0);
  } else {
    ShowError("snapshot");
  }
}

static void ToggleRecording(void) {
  HMENU menu = GetMenu(g.main);
  if (!g.recording) {
    /* A recording takes the frames itself; the status bar follows the stream statistics. */
    if (!Quorix_Record(g.camera, "quorix-viewer.avi", 24 * 3600 * 1000, 1)) {
      ShowError("recording");
      /* A failed start brings the live picture back with a freshly sized buffer. */
      StartLive();
      return;
    }
    g.recording = 1;
    /* Every 500 ms OnRecordingTimer rewrites status part 0 while the recording runs. */
    SetTimer(g.main, ID_TIMER_RECORDING, 500, NULL);
    SetStatus(1, "recording quorix-viewer.avi");
  } else {
    KillTimer(g.main, ID_TIMER_RECORDING);
    Quorix_StopPreview(g.camera); /* finishes the file */
    g.recording = 0;
    SetStatus(1, "recorded quorix-viewer.avi");
    StartLive();
  }
  /* The label follows g.recording, which changes only on success, so a failed start leaves "Start
     recording". */
  ModifyMenuA(menu, IDM_RECORD, MF_BYCOMMAND | MF_STRING, IDM_RECORD,
              g.recording ? "Stop &recording" : "Start &recording");
}

static void ChooseColorMode(int index) {
  int i;
  /* Stopping also ends a running recording, so its timer and flag are cleared to match. */
  Quorix_StopPreview(g.camera);
  if (g.recording) {
    KillTimer(g.main, ID_TIMER_RECORDING);
    g.recording = 0;
  }
  if (!Quorix_SetColorMode(g.camera, kColorModes[index])) ShowError("colour mode");
  /* The new mode is kept and checked even when the camera refuses it; the refusal shows only in
     the status bar. */
  g.color_mode = kColorModes[index];
  for (i = 0; i < 6; ++i) {
    CheckMenuItem(GetMenu(g.main), IDM_COLOR_FIRST + i,
                  MF_BYCOMMAND | (i == index ? MF_CHECKED : MF_UNCHECKED));
  }
  StartLive();
}

#if QUORIX_VIEWER_HAS_DIALOGS
/* Each dialog function takes the camera and the owner window and returns zero on failure. */
static void RunDialog(int32_t (*dialog)(QuorixHandle, QuorixWindow), const char* what) {
  if (!dialog(g.camera, (QuorixWindow)g.main)) ShowError(what);
}
#endif

/* Colour items get ids IDM_COLOR_FIRST + i, and the one equal to g.color_mode starts checked. The
   Camera menu exists only when QUORIX_VIEWER_HAS_DIALOGS is set. */
static HMENU BuildMenu(void) {
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), color = CreatePopupMenu();
  int i;
  /* The tab text only displays the shortcut; the accelerator table in WinMain makes Ctrl+S work. */
  AppendMenuA(file, MF_STRING, IDM_SNAPSHOT, "Save &snapshot\tCtrl+S");
  AppendMenuA(file, MF_STRING, IDM_RECORD, "Start &recording");
  AppendMenuA(file, MF_SEPARATOR, 0, NULL);
  AppendMenuA(file, MF_STRING, IDM_EXIT, "E&xit");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
  for (i = 0; i < 6; ++i) {
    char label[32];
    snprintf(label, sizeof label, "%d bits per pixel", kColorModes[i]);
    AppendMenuA(color, MF_STRING | (kColorModes[i] == g.color_mode ? MF_CHECKED : 0),
                (UINT_PTR)(IDM_COLOR_FIRST + i), label);
  }
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)color, "&Colour mode");
#if QUORIX_VIEWER_HAS_DIALOGS
  {
    HMENU camera = CreatePopupMenu();
    AppendMenuA(camera, MF_STRING, IDM_IMAGE_DIALOG, "&Image...");
    AppendMenuA(camera, MF_STRING, IDM_ANALOG_DIALOG, "&Analog...");
    AppendMenuA(camera, MF_STRING, IDM_CAMERA_DIALOG, "&Camera...");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)camera, "C&amera");
  }
#endif
  return bar;
}

/* A wparam of 0 reports an error whose code is in lparam. Otherwise wparam points to the frame's
   info. frame_rate is in tenths, so 254 prints as "25.4 fps". */
static void OnFrame(WPARAM wparam, LPARAM lparam) {
  char text[96];
  if (wparam == 0) {
    snprintf(text, sizeof text, "frame error: %s", QuorixExt_ErrorText((int32_t)lparam));
    SetStatus(1, text);
    return;
  }
  ++g.frames;
  {
    const QuorixFrameInfo* info = (const QuorixFrameInfo*)wparam;
    snprintf(text, sizeof text, "%ld frames, %d.%d fps, %d x %d, %d bits", g.frames,
             info->frame_rate / 10, info->frame_rate % 10, info->width, info->height,
             info->bits_per_pixel);
  }
  SetStatus(0, text);
  /* Equality rather than >= fires the snapshot once. Posting delays the save until this message
     has been handled. */
  if (g.snapshot_after > 0 && g.frames == g.snapshot_after) {
    PostMessageA(g.main, WM_COMMAND, MAKEWPARAM(IDM_SNAPSHOT, 0), 0);
  }
}

/* The size field is set before the call. A failed call leaves the previous status text in place. */
static void OnRecordingTimer(void) {
  QuorixExtStreamStatistics s;
  char text[96];
  memset(&s, 0, sizeof s);
  s.size = sizeof s;
  if (!QuorixExt_GetStreamStatistics(g.camera, &s)) return;
  snprintf(text, sizeof text, "recording: %llu frames, %d.%d fps",
           (unsigned long long)s.frames_converted, s.frame_rate_tenths / 10,
           s.frame_rate_tenths % 10);
  SetStatus(0, text);
}

static LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QUORIX_MSG_FRAME:
      OnFrame(wparam, lparam);
      return 0;
    case QUORIX_MSG_ERROR: {
      char text[96];
      snprintf(text, sizeof text, "camera error: %s", QuorixExt_ErrorText((int32_t)lparam));
      SetStatus(1, text);
      return 0;
    }
    case WM_SIZE: {
      int parts[2];
      /* Part 0 ends at half the client width; -1 stretches part 1 to the right edge. The WM_SIZE
         sent first makes the bar re-fit to its parent. */
      parts[0] = LOWORD(lparam) / 2;
      parts[1] = -1;
      SendMessageA(g.status, WM_SIZE, 0, 0);
      SendMessageA(g.status, SB_SETPARTS, 2, (LPARAM)parts);
      return 0;
    }
    case WM_TIMER:
      /* The exit timer destroys the window, whose WM_DESTROY posts the quit that ends the message
         loop. */
      if (wparam == ID_TIMER_EXIT) DestroyWindow(window);
      if (wparam == ID_TIMER_RECORDING) OnRecordingTimer();
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDM_SNAPSHOT) SaveSnapshot();
      if (id == IDM_RECORD) ToggleRecording();
      if (id == IDM_EXIT) DestroyWindow(window);
      /* Ids 200 to 205 are the six colour items. */
      if (id >= IDM_COLOR_FIRST && id < IDM_COLOR_FIRST + 6) ChooseColorMode(id - IDM_COLOR_FIRST);
#if QUORIX_VIEWER_HAS_DIALOGS
      if (id == IDM_IMAGE_DIALOG) RunDialog(Quorix_SetImageDlg, "image dialog");
      if (id == IDM_ANALOG_DIALOG) RunDialog(Quorix_SetAnalogDlg, "analog dialog");
      if (id == IDM_CAMERA_DIALOG) {
        RunDialog(Quorix_SetCameraDlg, "camera dialog");
        /* The capture window or colour mode may have changed: a new buffer of the right size. */
        Quorix_StopPreview(g.camera);
        StartLive();
      }
#endif
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  WNDCLASSA window_class;
  /* Ctrl+S sends the same IDM_SNAPSHOT command as the menu item. */
  ACCEL accelerator = {FCONTROL | FVIRTKEY, 'S', IDM_SNAPSHOT};
  HACCEL accelerators;
  MSG msg;
  int i;
  /* Static keeps this 8 KB block for Quorix_EnumDevice off the stack. */
  static char names[32 * 256];
  (void)previous;
  (void)command_line;
  /* A flag given as the last argument, with no value after it, is ignored. */
  for (i = 1; i < __argc; ++i) {
    if (strcmp(__argv[i], "--snapshot-after") == 0 && i + 1 < __argc)
      g.snapshot_after = atol(__argv[++i]);
    if (strcmp(__argv[i], "--exit-after") == 0 && i + 1 < __argc) g.exit_after = atol(__argv[++i]);
  }
  /* Must run before the status bar class is used below. */
  InitCommonControls();

  memset(&window_class, 0, sizeof window_class);
  window_class.lpfnWndProc = MainProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(NULL, IDC_ARROW);
  window_class.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
  window_class.lpszClassName = "QuorixViewer";
  RegisterClassA(&window_class);
  g.main = CreateWindowA("QuorixViewer", "Quorix viewer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         CW_USEDEFAULT, CW_USEDEFAULT, 720, 600, NULL, BuildMenu(), instance, NULL);
  g.status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                             0, 0, g.main, (HMENU)ID_STATUS, instance, NULL);
  ShowWindow(g.main, show);
  UpdateWindow(g.main);

  g.camera = Quorix_Initialize((QuorixWindow)g.main);
  /* If emulation is not already on and enumeration finds no device, the camera is released and
     reopened as one emulated camera. */
  if (g.camera != 0 && QuorixEmu_IsEnabled() == 0 && Quorix_EnumDevice(g.camera, names) == 0) {
    /* No camera driver: one emulated camera stands in. */
    Quorix_Release(g.camera);
    QuorixEmu_Configure(1);
    g.camera = Quorix_Initialize((QuorixWindow)g.main);
    SetStatus(1, "no camera driver: emulated camera");
  }
  while (Quorix_GetLastError(g.camera) != 0) {
  }
  /* Set before the first StartLive so the buffer it sizes matches this mode. */
  Quorix_SetColorMode(g.camera, g.color_mode);
  StartLive();
  if (g.exit_after > 0) SetTimer(g.main, ID_TIMER_EXIT, (UINT)g.exit_after, NULL);
  /* An unattended run ends even when no frame comes. */
  if (g.snapshot_after > 0 && g.exit_after == 0) SetTimer(g.main, ID_TIMER_EXIT, 30000, NULL);

  accelerators = CreateAcceleratorTableA(&accelerator, 1);
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    /* Accelerators are checked first, so Ctrl+S becomes WM_COMMAND instead of a typed key. */
    if (TranslateAcceleratorA(g.main, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DestroyAcceleratorTable(accelerators);
  Quorix_Release(g.camera); /* stops capture, finishes a recording, keeps the settings */
  free(g.buffer);
  /* Only an unattended run whose snapshot was never written returns 1; other runs return 0. */
  return g.snapshot_after > 0 && !g.snapshot_written ? 1 : 0;
}
