#include "emulator/emulated_device_port.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace quorix {
namespace {

using Clock = std::chrono::steady_clock;
using emulator::EmulatedCamera;

constexpr std::string_view kPathPrefix = "\\\\.\\QrixM41TQPLD-";
constexpr std::string_view kInstanceSuffixes = "0123456789ABCDEFGHIJKLNMOPQRSTUVWXYZ";

int32_t InstanceOfPath(const char* path) {
  if (path == nullptr) return -1;
  const std::string_view text(path);
  if (text.size() != kPathPrefix.size() + 1 || text.substr(0, kPathPrefix.size()) != kPathPrefix) {
    return -1;
  }
  const size_t position = kInstanceSuffixes.find(text.back());
  if (position == std::string_view::npos) return -1;
  return position < static_cast<size_t>(EmulatedDevicePort::kInstances)
             ? static_cast<int32_t>(position)
             : -1;
}

bool IsPipeRequest(uint32_t code) {
  return code == kRequestRead || code == kRequestWrite || code == kRequestReadAlternate ||
         code == kRequestWriteAlternate;
}

}  // namespace

EmulatedDevicePort& EmulatorPort() {
  static EmulatedDevicePort* const port = new EmulatedDevicePort();  // outlives every camera
  return *port;
}

std::chrono::steady_clock::duration EmulatedDevicePort::Scaled(
    std::chrono::microseconds camera_time) const {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::micro>(static_cast<double>(camera_time.count()) / speed_));
}

std::chrono::microseconds EmulatedDevicePort::CameraTime(uint32_t ms) const {
  MutexLock lock(mutex_);
  return std::chrono::duration_cast<std::chrono::microseconds>(
      Scaled(std::chrono::milliseconds(ms)));
}

uint64_t EmulatedDevicePort::LastFrameNumber(Handle handle) const {
  MutexLock lock(mutex_);
  const auto open = handles_.find(handle);
  return open == handles_.end() ? 0 : open->second.last_frame;
}

EmulatedCamera* EmulatedDevicePort::CameraOf(int32_t instance) {
  if (instance < 0 || instance >= kInstances) return nullptr;
  return &cameras_[static_cast<size_t>(instance)];
}

EmulatedCamera* EmulatedDevicePort::LiveCamera(Handle handle) {
  const auto found = handles_.find(handle);
  if (found == handles_.end() || found->second.cancelled) return nullptr;
  EmulatedCamera& camera = cameras_[static_cast<size_t>(found->second.instance)];
  if (!camera.plugged || camera.generation != found->second.generation) return nullptr;
  return &camera;
}

// ---- DevicePort ----

DevicePort::Handle EmulatedDevicePort::Open(const char* path) {
  const int32_t instance = InstanceOfPath(path);
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (!enabled_ || camera == nullptr || !camera->plugged) return 0;
  if (camera->faults.refuse_opens != 0) {
    if (camera->faults.refuse_opens > 0) --camera->faults.refuse_opens;
    return 0;
  }
  const Handle handle = next_handle_++;
  handles_[handle] = OpenHandle{instance, camera->generation, false};
  ++camera->counters.opens;
  ++camera->counters.open_handles;
  return handle;
}

void EmulatedDevicePort::Cancel(Handle handle) {
  MutexLock lock(mutex_);
  const auto found = handles_.find(handle);
  if (found != handles_.end()) found->second.cancelled = true;
  changed_.notify_all();
}

void EmulatedDevicePort::Close(Handle handle) {
  MutexLock lock(mutex_);
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return;
  --cameras_[static_cast<size_t>(found->second.instance)].counters.open_handles;
  handles_.erase(found);
  changed_.notify_all();
}

bool EmulatedDevicePort::Control(Handle handle, uint32_t code, const void* input,
                                 uint32_t input_size, void* output, uint32_t output_size,
                                 uint32_t* transferred) {
  uint32_t moved = 0;
  if (transferred == nullptr) transferred = &moved;
  *transferred = 0;
  MutexLock lock(mutex_);
  EmulatedCamera* camera = LiveCamera(handle);
  if (camera == nullptr || input == nullptr) return false;
  const auto* in = static_cast<const uint8_t*>(input);

  if (code == kRequestSetTimeout) {
    if (input_size < 8) return false;
    camera->driver_timeout_ms = LoadLittleEndian32(in + 4);
    return true;
  }
  if (!IsPipeRequest(code) || input_size != 4 || output == nullptr) return false;
  auto* out = static_cast<uint8_t*>(output);
  switch (LoadLittleEndian32(in)) {
    case kPipeCommand: {
      if (output_size != kBlockSize) return false;
      CommandBlock block;
      std::memcpy(block.bytes.data(), out, kBlockSize);
      if (!camera->AcceptCommand(block)) return false;
      *transferred = kBlockSize;
      changed_.notify_all();  // frame requests and software triggers wake waiting reads
      return true;
    }
    case kPipeReply: {
      CommandBlock reply;
      if (!camera->TakeReply(reply)) return false;  // nothing to answer: the read times out
      uint32_t count = std::min(output_size, kBlockSize);
      if (camera->faults.short_replies > 0) {
        --camera->faults.short_replies;
        count = std::min(count, kBlockSize / 2);
      }
      std::memcpy(out, reply.bytes.data(), count);
      *transferred = count;
      return true;
    }
    case kPipeImage:
      return ReadFrame(lock, handle, out, output_size, transferred);
    default:
      return false;
  }
}

bool EmulatedDevicePort::WaitUntil(MutexLock& lock, Handle handle, Clock::time_point deadline) {
  return !lock.WaitUntil(changed_, deadline,
                         [&]() REQUIRES(mutex_) { return LiveCamera(handle) == nullptr; });
}

// One frame on pipe 2: after a frame request, in trigger mode after a trigger, when the sensor has
// read it out at its pixel clock; ends early as failed on cancel, unplug or the driver timeout.
bool EmulatedDevicePort::ReadFrame(MutexLock& lock, Handle handle, uint8_t* buffer, uint32_t size,
                                   uint32_t* transferred) {
  EmulatedCamera* live = LiveCamera(handle);
  if (live == nullptr) return false;  // unplugged or closed since the request was made
  EmulatedCamera& camera = *live;
  const auto fail = [&camera] {
    ++camera.counters.failed_reads;
    return false;
  };
  if (camera.faults.failed_reads > 0) {
    --camera.faults.failed_reads;
    return fail();
  }
  if (camera.pending_frame_requests == 0) return fail();
  --camera.pending_frame_requests;
  const uint64_t bytes = static_cast<uint64_t>(camera.TransferPixels()) * camera.BytesPerPixel();
  if (bytes == 0 || size < bytes) return fail();  // the buffer cannot take the frame

  // Frames a test holds back: the read waits, the camera's clock standing still (no driver
  // timeout runs), until a frame is allowed or the read ends.
  lock.Wait(changed_, [&]() REQUIRES(mutex_) {
    return LiveCamera(handle) == nullptr || camera.frame_allowance != 0;
  });
  if (LiveCamera(handle) == nullptr) return fail();
  if (camera.frame_allowance > 0) --camera.frame_allowance;

  const Clock::time_point timeout =
      Clock::now() + Scaled(std::chrono::milliseconds(camera.driver_timeout_ms));
  const bool triggered_mode = camera.TriggerMode();
  if (triggered_mode) {
    // Leaving trigger mode ends a read that waits for a trigger, as the driver does: a stop
    // need not wait out the driver's timeout.
    const bool triggered = lock.WaitUntil(changed_, timeout, [&]() REQUIRES(mutex_) {
      return LiveCamera(handle) == nullptr || camera.pending_triggers > 0 || !camera.TriggerMode();
    });
    if (!triggered || LiveCamera(handle) == nullptr || camera.pending_triggers == 0) return fail();
    --camera.pending_triggers;
  }
  const auto stall = std::chrono::milliseconds(camera.faults.stall_ms);
  camera.faults.stall_ms = 0;
  const Clock::time_point ready =
      std::max(Clock::now(), camera.last_frame_end) + Scaled(camera.ReadoutTime()) + Scaled(stall);
  if (ready > timeout) {
    // The camera keeps the frame a trigger started when the driver gives up on it before its
    // read-out ends: the next read takes it, so every trigger still gives one frame.
    if (triggered_mode) ++camera.pending_triggers;
    WaitUntil(lock, handle, timeout);
    return fail();
  }
  camera.last_frame_end = ready;
  emulator::FrameRequest request = camera.FrameParameters();
  request.sequence = ++camera.sequence;
  if (auto open = handles_.find(handle); open != handles_.end()) {
    open->second.last_frame = request.sequence;
  }
  const emulator::SceneParameters scene = camera.scene;
  const auto raw = camera.raw_frame;
  // A short read completes with only the first half of the frame moved: the rest of the
  // buffer keeps what it held.
  const bool short_read = camera.faults.short_reads > 0;
  if (short_read) --camera.faults.short_reads;
  const size_t moved = short_read ? static_cast<size_t>(bytes / 2) : static_cast<size_t>(bytes);

  {
    MutexUnlock unlocked(mutex_);
    if (raw) {
      const size_t copied = std::min<size_t>(raw->size(), moved);
      std::memcpy(buffer, raw->data(), copied);
      std::memset(buffer + copied, 0, moved - copied);
    } else if (short_read) {
      std::vector<uint8_t> whole(static_cast<size_t>(bytes));
      emulator::RenderScene(scene, request, whole.data());
      std::memcpy(buffer, whole.data(), moved);
    } else {
      emulator::RenderScene(scene, request, buffer);
    }
  }

  if (!WaitUntil(lock, handle, ready)) return fail();
  *transferred = static_cast<uint32_t>(moved);
  if (short_read) {
    ++camera.counters.failed_reads;
    return true;  // completed, with fewer bytes
  }
  ++camera.counters.frames_delivered;
  return true;
}

}  // namespace quorix
