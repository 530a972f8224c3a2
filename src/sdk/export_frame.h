// The frame every handle-taking export runs: look the handle up, forward to the camera, and never
// let an exception cross the C boundary.
#pragma once

#include <new>

#include "QuorixSdk.h"
#include "sdk/sdk_chain.h"

namespace quorix {

template <typename Result, typename Operation>
Result WithCamera(QuorixHandle handle, Result unknown_value, Operation&& operation) noexcept {
  std::shared_ptr<CQuorix> camera;
  try {
    camera = Registry().Lookup(static_cast<uint32_t>(handle));
    if (!camera) return unknown_value;
    return operation(*camera);
  } catch (const std::bad_alloc&) {
    if (camera) camera->RecordError(QUORIX_ERR_MEMORY);
  } catch (...) {
  }
  return unknown_value;
}

}  // namespace quorix
