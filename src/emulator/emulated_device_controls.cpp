// The control and read-back side of the emulated cameras, as QuorixEmu.h exports it: what tests
// and demos do to the cameras (plug, pace, trigger, fault) and what they read back from them.
#include <memory>
#include <vector>

#include "QuorixEmu.h"
#include "emulator/emulated_device_port.h"

namespace quorix {

using emulator::EmulatedCamera;

// ---- control ----

bool EmulatedDevicePort::enabled() const {
  MutexLock lock(mutex_);
  return enabled_;
}

// Counts outside 0..kInstances are refused before anything changes. Otherwise every instance is
// powered on afresh, which also kills its old handles, and only the first `cameras` are plugged.
// Speed goes back to real time, and waiters are woken to re-check.
bool EmulatedDevicePort::Configure(int32_t cameras) {
  if (cameras < 0 || cameras > kInstances) return false;
  MutexLock lock(mutex_);
  enabled_ = true;
  speed_ = 1.0;
  for (int32_t i = 0; i < kInstances; ++i) {
    EmulatedCamera& camera = cameras_[static_cast<size_t>(i)];
    camera.PowerOn();
    camera.plugged = i < cameras;
  }
  changed_.notify_all();
  return true;
}

bool EmulatedDevicePort::Plug(int32_t instance, bool plugged) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return false;
  // Only a plugged-to-unplugged change bumps the generation; replugging keeps the new one, so
  // handles from before the unplug stay dead.
  if (camera->plugged && !plugged) ++camera->generation;
  camera->plugged = plugged;
  changed_.notify_all();
  return true;
}

bool EmulatedDevicePort::SetSpeed(double factor) {
  // The negated comparison also refuses NaN. The factor divides camera time, so 2.0 halves every
  // emulated wait.
  if (!(factor > 0.0) || factor > 1e6) return false;
  MutexLock lock(mutex_);
  speed_ = factor;
  return true;
}

bool EmulatedDevicePort::Trigger(int32_t instance) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return false;
  // Counted like a software trigger; a read in trigger mode consumes one for each frame.
  ++camera->pending_triggers;
  changed_.notify_all();
  return true;
}

bool EmulatedDevicePort::AllowFrames(int32_t instance, int64_t frames) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  // -1 lifts the limit, and 0 holds reads back until a later call changes it; values below -1 are
  // refused.
  if (camera == nullptr || frames < -1) return false;
  camera->frame_allowance = frames;
  changed_.notify_all();
  return true;
}

bool EmulatedDevicePort::InjectFault(int32_t instance, int32_t fault, int32_t amount) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  // Amounts may not be negative, except for refuse-open, where -1 refuses until cleared.
  if (camera == nullptr || amount < (fault == QUORIX_EMU_FAULT_REFUSE_OPEN ? -1 : 0)) return false;
  emulator::Faults& faults = camera->faults;
  switch (fault) {
    case QUORIX_EMU_FAULT_REFUSE_OPEN:
      faults.refuse_opens = amount;
      break;
    case QUORIX_EMU_FAULT_SHORT_READ:
      faults.short_reads = amount;
      break;
    case QUORIX_EMU_FAULT_FAILED_READ:
      faults.failed_reads = amount;
      break;
    case QUORIX_EMU_FAULT_STALL:
      // Milliseconds added once to the next frame's readout; the read that uses them resets this
      // to zero.
      faults.stall_ms = amount;
      break;
    case QUORIX_EMU_FAULT_SHORT_REPLY:
      faults.short_replies = amount;
      break;
    case QUORIX_EMU_FAULT_FAILED_COMMAND:
      faults.failed_commands = amount;
      break;
    default:
      return false;
  }
  return true;
}

bool EmulatedDevicePort::SetScene(int32_t instance, const emulator::SceneParameters& scene) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return false;
  camera->scene = scene;
  // Zero fields count as unset: line width becomes the sensor's 1360 columns and each colour cast
  // becomes 1000 per mille.
  if (camera->scene.line_width == 0) camera->scene.line_width = 1360;
  if (camera->scene.cast_red_permille == 0) camera->scene.cast_red_permille = 1000;
  if (camera->scene.cast_blue_permille == 0) camera->scene.cast_blue_permille = 1000;
  return true;
}

bool EmulatedDevicePort::SetRawFrame(int32_t instance, const void* data, uint32_t size) {
  // The copy is made before the lock is taken. Null data or zero size clears the raw frame, so
  // reads render the scene again.
  std::shared_ptr<const std::vector<uint8_t>> frame;
  if (data != nullptr && size != 0) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    frame = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
  }
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return false;
  // ReadFrame holds its own reference while copying, so replacing this pointer cannot free a frame
  // in use.
  camera->raw_frame = std::move(frame);
  return true;
}

// ---- read-back ----

int32_t EmulatedDevicePort::ReadControllerRegister(int32_t instance, int32_t reg) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  // -1 stands for a bad instance or register, since real values are 0-255.
  if (camera == nullptr || reg < 0 || reg > 255) return -1;
  return camera->controller[static_cast<size_t>(reg)];
}

int32_t EmulatedDevicePort::ReadSensorRegister(int32_t instance, int32_t address) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr || address < 0 ||
      address >= static_cast<int32_t>(emulator::kSensorRegisters)) {
    return -1;
  }
  // WriteSensor masks values to at most 22 bits, so this cast never yields a negative number.
  return static_cast<int32_t>(camera->sensor[static_cast<size_t>(address)]);
}

int32_t EmulatedDevicePort::ReadEeprom(int32_t instance, int32_t address) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr || address < 0 || address >= static_cast<int32_t>(emulator::kEepromSize)) {
    return -1;
  }
  return camera->eeprom[static_cast<size_t>(address)];
}

bool EmulatedDevicePort::WriteEeprom(int32_t instance, int32_t address, int32_t value) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  // These writes bypass the command path, so they are neither counted nor logged.
  if (camera == nullptr || address < 0 || address >= static_cast<int32_t>(emulator::kEepromSize) ||
      value < 0 || value > 255) {
    return false;
  }
  camera->eeprom[static_cast<size_t>(address)] = static_cast<uint8_t>(value);
  return true;
}

int64_t EmulatedDevicePort::GetCounter(int32_t instance, int32_t counter) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return -1;
  const emulator::Counters& c = camera->counters;
  switch (counter) {
    case QUORIX_EMU_COUNTER_FRAMES_DELIVERED:
      return c.frames_delivered;
    case QUORIX_EMU_COUNTER_LAST_SEQUENCE:
      // The last sequence number given to a frame, short reads included, kept on the camera rather
      // than in Counters.
      return camera->sequence;
    case QUORIX_EMU_COUNTER_FRAME_REQUESTS:
      return c.frame_requests;
    case QUORIX_EMU_COUNTER_COMMANDS:
      return c.commands;
    case QUORIX_EMU_COUNTER_OPENS:
      return c.opens;
    case QUORIX_EMU_COUNTER_OPEN_HANDLES:
      return c.open_handles;
    case QUORIX_EMU_COUNTER_DRIVER_TIMEOUT:
      // The value last set by a timeout request, or the default after power-on.
      return camera->driver_timeout_ms;
    case QUORIX_EMU_COUNTER_FAILED_READS:
      return c.failed_reads;
    default:
      return -1;
  }
}

std::vector<CommandBlock> EmulatedDevicePort::CommandLog(int32_t instance) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return {};
  // A copy, so the caller can inspect it after the lock is released.
  return camera->command_log;
}

bool EmulatedDevicePort::ClearCommandLog(int32_t instance) {
  MutexLock lock(mutex_);
  EmulatedCamera* camera = CameraOf(instance);
  if (camera == nullptr) return false;
  camera->command_log.clear();
  return true;
}

}  // namespace quorix
