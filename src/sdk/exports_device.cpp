// Exports: choosing and naming cameras, simple settings, and register, EEPROM and I/O access.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {
// Returned by GetColorMode, GetSubSample and GetWaitTime for an unknown handle or an exception,
// unlike the 0 that every other export here returns.
constexpr int32_t kUnknownGetter = -1;  // unknown-handle value of three getters
}

extern "C" {

QUORIX_API int32_t Quorix_SetDeviceNumber(QuorixHandle camera, int32_t number) {
  // Lambdas capture by reference and run inside WithCamera before it returns, so the arguments are
  // still alive.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetDeviceNumber(number); });
}

QUORIX_API int32_t Quorix_EnumDevice(QuorixHandle camera, char* entries) {
  // Only the buffer goes to the camera. No size travels with it, so how much is written is up to
  // the camera.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.EnumDevice(entries); });
}

QUORIX_API int32_t Quorix_EnumDeviceW(QuorixHandle camera, QuorixWChar* entries) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.EnumDeviceW(entries); });
}

QUORIX_API int32_t Quorix_GetDeviceName(QuorixHandle camera, int32_t number, char* name,
                                        int32_t length) {
  // length is forwarded as given and is not checked here.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetDeviceName(number, name, length); });
}

QUORIX_API int32_t Quorix_GetDeviceNameW(QuorixHandle camera, int32_t number, QuorixWChar* name,
                                         int32_t length) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetDeviceNameW(number, name, length); });
}

QUORIX_API int32_t Quorix_GetCameraInfo(QuorixHandle camera, QuorixCameraInfo* info) {
  // info is passed as given, and it is not written for an unknown handle.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetCameraInfo(info); });
}

QUORIX_API int32_t Quorix_SetColorMode(QuorixHandle camera, int32_t bits) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetColorMode(bits); });
}

QUORIX_API int32_t Quorix_GetColorMode(QuorixHandle camera) {
  // Passes kUnknownGetter, so a missing camera gives -1 rather than 0.
  return WithCamera(camera, kUnknownGetter, [](CQuorix& c) { return c.GetColorMode(); });
}

QUORIX_API int32_t Quorix_SetSubSample(QuorixHandle camera, int32_t value) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetSubSample(value); });
}

QUORIX_API int32_t Quorix_GetSubSample(QuorixHandle camera) {
  return WithCamera(camera, kUnknownGetter, [](CQuorix& c) { return c.GetSubSample(); });
}

QUORIX_API int32_t Quorix_SetWaitTime(QuorixHandle camera, int32_t ms) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetWaitTime(ms); });
}

QUORIX_API int32_t Quorix_GetWaitTime(QuorixHandle camera) {
  return WithCamera(camera, kUnknownGetter, [](CQuorix& c) { return c.GetWaitTime(); });
}

QUORIX_API int32_t Quorix_SetHalfClock(QuorixHandle camera, int32_t clock) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetHalfClock(clock); });
}

QUORIX_API int32_t Quorix_GetHalfClock(QuorixHandle camera, int32_t* valid) {
  // valid is left untouched for an unknown handle, because the lambda never runs.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetHalfClock(valid); });
}

QUORIX_API int32_t Quorix_SetMirrorH(QuorixHandle camera, int32_t flag) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetMirrorH(flag); });
}

QUORIX_API int32_t Quorix_GetMirrorH(QuorixHandle camera) {
  // Unlike the three getters that use kUnknownGetter, this one gives 0, not -1, for an unknown
  // handle.
  return WithCamera(camera, 0, [](CQuorix& c) { return c.GetMirrorH(); });
}

QUORIX_API int32_t Quorix_SetMirrorV(QuorixHandle camera, int32_t flag) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetMirrorV(flag); });
}

QUORIX_API int32_t Quorix_GetMirrorV(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.GetMirrorV(); });
}

QUORIX_API int32_t Quorix_SetAutoIris(QuorixHandle camera, int32_t mode) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetAutoIris(mode); });
}

QUORIX_API int32_t Quorix_GetAutoIris(QuorixHandle camera, int32_t* valid) {
  // As with GetHalfClock, valid is not written for an unknown handle.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetAutoIris(valid); });
}

// Register numbers and values are cut here, before the camera sees them: the low 8 bits of the
// number, and the low 16 bits of the value for the plain write.
QUORIX_API int32_t Quorix_ReadRegister(QuorixHandle camera, int32_t reg, int32_t* valid) {
  // Only the low 8 bits of reg survive: 0x1234 becomes register 0x34, and -1 becomes 0xFF.
  return WithCamera(camera, 0,
                    [&](CQuorix& c) { return c.ReadRegister(static_cast<uint8_t>(reg), valid); });
}

QUORIX_API int32_t Quorix_ReadRegisterEx(QuorixHandle camera, int32_t reg, int32_t* valid) {
  // Identical to Quorix_ReadRegister, including the cut of the register number.
  return Quorix_ReadRegister(camera, reg, valid);
}

QUORIX_API int32_t Quorix_WriteRegister(QuorixHandle camera, int32_t reg, int32_t value) {
  return WithCamera(camera, 0, [&](CQuorix& c) {
    // The value keeps only its low 16 bits: 0x12345 is written as 0x2345, and -1 as 0xFFFF.
    return c.WriteRegister(static_cast<uint8_t>(reg), static_cast<uint32_t>(value) & 0xFFFF);
  });
}

QUORIX_API int32_t Quorix_WriteRegisterEx(QuorixHandle camera, int32_t reg, int32_t value) {
  return WithCamera(camera, 0, [&](CQuorix& c) {
    // The value passes with all 32 bits, so -1 becomes 0xFFFFFFFF; only the register number is
    // cut.
    return c.WriteRegister(static_cast<uint8_t>(reg), static_cast<uint32_t>(value));
  });
}

QUORIX_API int32_t Quorix_ReadSromID(QuorixHandle camera, int32_t index, int32_t* valid) {
  // index goes through at full width, without the cut that register numbers get.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.ReadSromId(index, valid); });
}

QUORIX_API int32_t Quorix_WriteSromID(QuorixHandle camera, int32_t index, int32_t value) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.WriteSromId(index, value); });
}

QUORIX_API int32_t Quorix_GetIOPort(QuorixHandle camera, uint8_t* port) {
  // port is an output pointer handed on as given.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetIOPort(port); });
}

QUORIX_API int32_t Quorix_SetIOPort(QuorixHandle camera, int32_t value) {
  // The int32_t value reaches SetIOPort uncut.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetIOPort(value); });
}

}  // extern "C"
