// Exports: control and read-back of the emulated camera (QuorixEmu.h).
#include <cstring>

#include "QuorixEmu.h"
#include "emulator/emulated_device_port.h"

using quorix::EmulatorPort;

namespace {

// Runs the operation and turns any exception into `failure`, so the exports that use it return a
// plain error code instead of letting a C++ exception cross the C boundary.
template <typename Result, typename Operation>
Result Guarded(Result failure, Operation&& operation) noexcept {
  try {
    return operation();
  } catch (...) {
    return failure;
  }
}

// The exports' boolean convention: 1 for success, 0 for failure.
int32_t AsResult(bool ok) {
  return ok ? 1 : 0;
}

}  // namespace

extern "C" {

QUORIX_API int32_t QuorixEmu_Configure(int32_t cameras) {
  return Guarded(0, [&] { return AsResult(EmulatorPort().Configure(cameras)); });
}

QUORIX_API int32_t QuorixEmu_IsEnabled(void) {
  return AsResult(EmulatorPort().enabled());
}

// Any nonzero `plugged` counts as plugged.
QUORIX_API int32_t QuorixEmu_Plug(int32_t instance, int32_t plugged) {
  return AsResult(EmulatorPort().Plug(instance, plugged != 0));
}

QUORIX_API int32_t QuorixEmu_SetSpeed(double factor) {
  return AsResult(EmulatorPort().SetSpeed(factor));
}

QUORIX_API int32_t QuorixEmu_Trigger(int32_t instance) {
  return AsResult(EmulatorPort().Trigger(instance));
}

// The 32-bit count is widened to the port's 64-bit frame count.
QUORIX_API int32_t QuorixEmu_AllowFrames(int32_t instance, int32_t frames) {
  return AsResult(EmulatorPort().AllowFrames(instance, frames));
}

QUORIX_API int32_t QuorixEmu_InjectFault(int32_t instance, int32_t fault, int32_t amount) {
  return AsResult(EmulatorPort().InjectFault(instance, fault, amount));
}

// With a null scene the default SceneParameters are applied (1360-pixel lines, both casts at 1000
// permille, no noise), so null resets the scene instead of failing.
QUORIX_API int32_t QuorixEmu_SetScene(int32_t instance, const QuorixEmuScene* scene) {
  quorix::emulator::SceneParameters parameters;
  if (scene != nullptr) {
    parameters.line_width = scene->line_width;
    parameters.cast_red_permille = scene->cast_red_permille;
    parameters.cast_blue_permille = scene->cast_blue_permille;
    parameters.noise_amplitude = scene->noise_amplitude;
    parameters.noise_seed = scene->noise_seed;
  }
  return AsResult(EmulatorPort().SetScene(instance, parameters));
}

QUORIX_API int32_t QuorixEmu_SetRawFrame(int32_t instance, const void* data, uint32_t size) {
  return Guarded(0, [&] { return AsResult(EmulatorPort().SetRawFrame(instance, data, size)); });
}

// The read-backs pass the port's value straight through, so -1 marks a bad instance or address, as
// the port declares.
QUORIX_API int32_t QuorixEmu_ReadControllerRegister(int32_t instance, int32_t reg) {
  return EmulatorPort().ReadControllerRegister(instance, reg);
}

QUORIX_API int32_t QuorixEmu_ReadSensorRegister(int32_t instance, int32_t address) {
  return EmulatorPort().ReadSensorRegister(instance, address);
}

QUORIX_API int32_t QuorixEmu_ReadEeprom(int32_t instance, int32_t address) {
  return EmulatorPort().ReadEeprom(instance, address);
}

QUORIX_API int32_t QuorixEmu_WriteEeprom(int32_t instance, int32_t address, int32_t value) {
  return AsResult(EmulatorPort().WriteEeprom(instance, address, value));
}

QUORIX_API int64_t QuorixEmu_GetCounter(int32_t instance, int32_t counter) {
  return EmulatorPort().GetCounter(instance, counter);
}

QUORIX_API int32_t QuorixEmu_GetCommandCount(int32_t instance) {
  return Guarded(-1, [&] {
    // The instance is checked here so a bad one yields -1, which cannot be confused with an empty
    // log's count of 0.
    if (instance < 0 || instance >= quorix::EmulatedDevicePort::kInstances) return -1;
    return static_cast<int32_t>(EmulatorPort().CommandLog(instance).size());
  });
}

// Each call copies the whole log and returns one block by index; it returns 0 for a null block or
// a negative or past-the-end index.
QUORIX_API int32_t QuorixEmu_GetCommand(int32_t instance, int32_t index, uint8_t block[64]) {
  return Guarded(0, [&] {
    if (block == nullptr || index < 0) return 0;
    const auto log = EmulatorPort().CommandLog(instance);
    if (static_cast<size_t>(index) >= log.size()) return 0;
    // Copies kBlockSize bytes, so `block` must have room for that many.
    std::memcpy(block, log[static_cast<size_t>(index)].bytes.data(), quorix::kBlockSize);
    return 1;
  });
}

QUORIX_API int32_t QuorixEmu_ClearCommandLog(int32_t instance) {
  return AsResult(EmulatorPort().ClearCommandLog(instance));
}

}  // extern "C"
