// The camera's images: the nine buffers, the conversion workspace and the frame lock that guards
// them against concurrent capture, copy and save.
#pragma once

#include <cstdint>
#include <memory>

#include "common/mutex.h"
#include "image/camera_buffers.h"
#include "image/conversion_plan.h"
#include "image/conversion_workspace.h"
#include "settings/camera_settings.h"

namespace quorix {

class AutoIrisControl;
class CImageBuffer;

class FrameStore {
 public:
  FrameStore() = default;
  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;

  // Held while a frame is taken, converted, copied out or saved. Taken after the capture control
  // and before the analog lock (automatic exposure runs under it).
  Mutex& lock() RETURN_CAPABILITY(lock_) { return lock_; }
  // Runs `f` holding the frame lock. Never call it from inside `f`, nor with another lock held.
  template <typename F>
  decltype(auto) WithLock(F&& f) EXCLUDES(lock_) {
    MutexLock frame(lock_);
    return f();
  }
  // The same, giving `f` the buffers (a lambda is not seen to hold the lock).
  template <typename F>
  decltype(auto) WithImages(F&& f) EXCLUDES(lock_) {
    MutexLock frame(lock_);
    return f(buffers_);
  }

  // The nine buffers of a new camera, empty; false when one could not be made.
  bool CreateEmpty() EXCLUDES(lock_);
  bool Complete() EXCLUDES(lock_);
  // The buffers colour mode `mode` needs at `width` x `height`, in the order the pipeline needs
  // them, and the work copy like its finished image; false when memory ran out.
  bool MakeFor(int32_t mode, int32_t width, int32_t height) EXCLUDES(lock_);

  CImageBuffer* Raw(int32_t mode) REQUIRES(lock_) { return buffers_.RawBuffer(mode); }
  CImageBuffer* Finished(int32_t mode) REQUIRES(lock_) { return buffers_.FinishedImage(mode); }
  CameraImageBuffers& buffers() REQUIRES(lock_) { return buffers_; }
  // For a camera that captures nothing (tests, conversion benchmarks).
  CameraImageBuffers& unguarded_buffers() NO_THREAD_SAFETY_ANALYSIS { return buffers_; }

  // The frame in the raw buffer of `mode` into the mode's finished image, with `auto_iris` when
  // automatic exposure may act: the camera's one call into the image pipeline.
  void Convert(int32_t mode, FilterSettings& filter, const AnalogSettings& analog,
               AutoIrisControl* auto_iris) REQUIRES(lock_);

  // The process's conversion threads, which a PNG save also uses outside the lock.
  WorkerPool& pool() { return *pool_; }

 private:
  Mutex lock_;
  CameraImageBuffers buffers_ GUARDED_BY(lock_);
  // Scratch and tables of Convert: made with the camera, used under the frame lock. Its worker
  // threads are the process's pool, shared with the other cameras; they sleep while no camera
  // converts. A PNG save runs its bands on them outside the lock: the pool takes one caller at a
  // time.
  const std::shared_ptr<WorkerPool> pool_ = SharedWorkerPool();
  ConversionWorkspace workspace_ GUARDED_BY(lock_){pool_};
  // The kernels of every step, chosen once for this machine rather than looked up per frame.
  const ConversionPlan& plan_ = ActiveConversionPlan();
};

}  // namespace quorix
