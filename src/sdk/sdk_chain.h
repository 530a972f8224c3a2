// The process-wide registry of camera handles.
#pragma once

#include <cstdint>
#include <memory>

#include "camera/quorix.h"
#include "sdk/ring.h"

namespace quorix {

struct CSDKDATA {
  uint32_t handle = 0;
  // Shared so that a call already inside a camera keeps it alive while another thread releases
  // the handle; the camera is destroyed when the last such call returns.
  std::shared_ptr<CQuorix> camera;
};

class CSdkChain : public CTRing<CSDKDATA> {
 public:
  // A new camera with a fresh handle, or 0 if the camera could not be made.
  uint32_t CreateCamera();
  // The camera behind `handle`, or null for an unknown handle.
  std::shared_ptr<CQuorix> Lookup(uint32_t handle);
  // Unlinks `handle` and hands its camera to the caller to destroy; null for an unknown handle.
  std::shared_ptr<CQuorix> Detach(uint32_t handle);
};

// The one registry. It is never destroyed: cameras that were not released must not be torn down
// while the process unloads the library (their threads may still run).
CSdkChain& Registry();

}  // namespace quorix
