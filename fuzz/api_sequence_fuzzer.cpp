// API call sequences over emulated cameras: up to three camera handles, every capture mode, wild
// arguments, unplugging and re-plugging, faults of the emulated driver. Each input is a program,
// one operation per byte and its arguments after it; the sanitizers and the library's own
// refusals are the oracle, plus a few rules that must hold for any sequence.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

namespace {

using quorix::fuzz::FuzzInput;

constexpr int32_t kCameras = 2;
constexpr size_t kMaxOperations = 48;

// A buffer for images of any mode at full size, or a smaller one the input chooses.
std::vector<uint8_t> ImageBuffer(FuzzInput& in) {
  static constexpr size_t kSizes[] = {0, 1, 1360 * 1024, 1360 * 1024 * 8};
  return std::vector<uint8_t>(kSizes[in.Below(4)]);
}

void Check(bool rule) {
  if (!rule) std::abort();
}

// Trigger capture copies into the application's buffer until it stops: that buffer must outlive
// every capture of an input.
std::vector<uint8_t>& TriggerBuffer() {
  static std::vector<uint8_t> buffer(1360 * 1024 * 8);
  return buffer;
}

// Buffers of the frame queue: like the trigger buffer, they outlive every capture of an input.
std::array<std::vector<uint8_t>, 4>& QueueBuffers() {
  static std::array<std::vector<uint8_t>, 4> buffers = [] {
    std::array<std::vector<uint8_t>, 4> made;
    for (auto& buffer : made) buffer.resize(1360 * 1024 * 8);
    return made;
  }();
  return buffers;
}

bool IsQueueBuffer(const void* data) {
  for (const auto& buffer : QueueBuffers()) {
    if (buffer.data() == data) return true;
  }
  return false;
}

void RunOperation(FuzzInput& in, std::array<QuorixHandle, 3>& handles,
                  std::vector<uint8_t>& buffer) {
  QuorixHandle& camera = handles[in.Below(static_cast<uint32_t>(handles.size()))];
  int32_t valid = 0;
  switch (in.Below(26)) {
    case 0:
      if (camera == 0) {
        camera = Quorix_Initialize(nullptr);
        // A small capture window keeps frames cheap, so that many sequences run per second;
        // the sequence may choose another.
        Quorix_SetCaptureWindowEx(camera, 1360, 0, 64, 1024, 0, 48);
      }
      break;
    case 1:
      if (camera != 0) Check(Quorix_Release(camera) == 1);
      camera = 0;
      break;
    case 2:
      Quorix_StartPreview(camera);
      break;
    case 3:
      Quorix_StopPreview(camera);
      break;
    case 4:
      buffer = ImageBuffer(in);
      Quorix_SnapShot(camera, buffer.data(), static_cast<int32_t>(buffer.size()), in.Bool());
      break;
    case 5:
      buffer = ImageBuffer(in);
      Quorix_GetImage(camera, buffer.data(), static_cast<int32_t>(buffer.size()), in.Bool());
      break;
    case 6:
      Quorix_Capture(camera);
      break;
    case 7:
      Quorix_SetColorMode(camera, in.Value());
      break;
    case 8: {
      const int32_t a = in.Value(), b = in.Value(), c = in.Value(), d = in.Value(), e = in.Value(),
                    f = in.Value();
      Quorix_SetCaptureWindowEx(camera, a, b, c, d, e, f);
      break;
    }
    case 9:
      Quorix_SetCaptureWindow(camera, in.Value(), in.Value());
      break;
    case 10:
      Quorix_SetSubSample(camera, in.Value());
      Quorix_SetWaitTime(camera, in.Below(3));
      break;
    case 11:
      Quorix_SetHalfClock(camera, in.Value());
      break;
    case 12: {
      const int32_t id = in.Below(32);
      Quorix_SetFilterValue(camera, id, in.Value());
      Quorix_GetFilterValue(camera, id, &valid);
      break;
    }
    case 13:
      Quorix_SetMirrorH(camera, in.Value());
      Quorix_SetMirrorV(camera, in.Value());
      Quorix_SetAutoIris(camera, in.Value());
      break;
    case 14:
      Quorix_SetRealExposureTime(camera, in.Value());
      Quorix_GetRealExposureTime(camera, &valid);
      break;
    case 15:
      Quorix_SetDeviceNumber(camera, in.Value());
      break;
    case 16:
      QuorixEmu_Plug(static_cast<int32_t>(in.Below(kCameras)), in.Bool());
      break;
    case 17:
      QuorixEmu_InjectFault(static_cast<int32_t>(in.Below(kCameras)),
                            static_cast<int32_t>(in.Below(7)), static_cast<int32_t>(in.Below(4)));
      break;
    case 18: {
      static constexpr int32_t kSizes[] = {0, 1, 1360 * 1024, 1360 * 1024 * 8};
      Quorix_Trigger(camera, nullptr, TriggerBuffer().data(), kSizes[in.Below(4)], in.Bool());
      break;
    }
    case 19:
      QuorixEmu_Trigger(static_cast<int32_t>(in.Below(kCameras)));
      break;
    case 20:
      Quorix_ReadRegister(camera, in.Value(), &valid);
      Quorix_WriteRegister(camera, in.Value(), in.Value());
      break;
    case 21: {
      std::vector<char> entries(32 * 256);
      Quorix_EnumDevice(camera, entries.data());
      QuorixCameraInfo info{};
      info.size = sizeof info;
      Quorix_GetCameraInfo(camera, &info);
      break;
    }
    case 22:
      for (int i = 0; i < 21 && Quorix_GetLastError(camera) != 0; ++i) {
      }
      break;
    case 23: {
      static constexpr int64_t kSizes[] = {0, 1, 64 * 48 * 8, 1360 * 1024 * 8};
      QuorixExt_SetFrameQueue(camera, in.Value());
      QuorixExt_QueueBuffer(camera, QueueBuffers()[in.Below(4)].data(), kSizes[in.Below(4)]);
      break;
    }
    case 24: {
      QuorixExtFrame frame{};
      frame.size = static_cast<uint32_t>(in.Below(2) != 0 ? sizeof frame : in.Below(16));
      const int32_t status = QuorixExt_WaitFrame(camera, static_cast<int32_t>(in.Below(3)), &frame);
      // Whatever comes back is a buffer that was queued, or none.
      Check(status != QUORIX_EXT_OK || IsQueueBuffer(frame.buffer));
      if (frame.buffer != nullptr && in.Bool()) {
        QuorixExt_QueueBuffer(camera, frame.buffer, frame.buffer_size);
      }
      if (in.Bool()) QuorixExt_FlushFrameQueue(camera);
      break;
    }
    default:
      Quorix_Close(camera);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorix::fuzz::ResetCameras(kCameras);
  FuzzInput in(data, size);
  std::array<QuorixHandle, 3> handles{};
  std::vector<uint8_t> buffer;
  for (size_t i = 0; i < kMaxOperations && !in.empty(); ++i) RunOperation(in, handles, buffer);
  for (QuorixHandle camera : handles) {
    if (camera != 0) Check(Quorix_Release(camera) == 1);
  }
  // Errors of camera objects without a window were posted to this thread's own queue.
  QuorixMessage message{};
  while (QuorixLinux_GetMessage(nullptr, &message, 0) == 1) {
  }
  return 0;
}
