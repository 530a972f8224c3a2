/*
 * Manages camera handles: a camera is made outside the lock and inserted under it with a fresh
 * handle; Lookup copies the camera pointer out, and Detach moves it out before unlinking.
 */
#include "sdk/sdk_chain.h"

#include <cstdlib>
#include <new>

#include "platform/clock.h"

namespace quorix {

uint32_t CSdkChain::CreateCamera() {
  std::shared_ptr<CQuorix> camera(new (std::nothrow) CQuorix());
  if (!camera) return 0;
  MutexLock lock(lock_);
  uint32_t handle = 0;
  // 0 is the failure value and a live handle must stay unique, so such draws are drawn again.
  do {
    // The draw adds the tick count, rand and the entry count; unsigned addition wraps, and a 0 or
    // duplicate result is drawn again.
    handle = platform::TickCountMs() + static_cast<uint32_t>(std::rand()) +
             static_cast<uint32_t>(count());
  } while (handle == 0 || Find(handle));
  Insert(CSDKDATA{handle, std::move(camera)});
  return handle;
}

std::shared_ptr<CQuorix> CSdkChain::Lookup(uint32_t handle) {
  MutexLock lock(lock_);
  return Find(handle) ? head()->value.camera : nullptr;
}

std::shared_ptr<CQuorix> CSdkChain::Detach(uint32_t handle) {
  MutexLock lock(lock_);
  if (!Find(handle)) return nullptr;
  auto camera = std::move(head()->value.camera);
  RemoveHead();
  return camera;
}

CSdkChain& Registry() {
  static auto* registry = new CSdkChain();
  return *registry;
}

}  // namespace quorix
