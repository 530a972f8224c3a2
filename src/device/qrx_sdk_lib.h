// The device-access base class: the driver channel (device naming, enumeration, pipe transfers,
// EEPROM access) and frame transfer (geometry, single captures, the transfer thread and its ring).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/mutex.h"
#include "device/command_block.h"
#include "device/device_port.h"

namespace quorix {

// Small results of the device layer.
enum DeviceResult : int32_t {
  kDeviceOk = 0,
  kDeviceNoHandle = 10,       // the device file would not open
  kDeviceRequestFailed = 12,  // the driver call failed or moved fewer bytes than asked
  kDeviceNullBuffer = 14,
  kDeviceTransferFailed = 19,
  kDeviceTransferRunning = 21,
  kDeviceIndexOutOfRange = 22,
};

// WaitFrame results.
enum WaitResult : int32_t {
  kWaitStopped = 0,    // no transfer runs
  kWaitFailed = 1,     // the run failed, or no frame within the wait limit
  kWaitSignalled = 2,  // a frame arrived meanwhile: ask again
  kWaitReady = 3,      // the frame to take is at the read index
};

// Which complete frame a ready wait hands the consumer.
enum class FrameOrder : int32_t {
  kNewest = 0,   // the newest; older ones not yet taken are passed over (a live picture)
  kInOrder = 1,  // the oldest not yet taken: the ring absorbs a consumer that falls behind
};

// The ring slot after `index` for the transfer thread: it never fills the slot the consumer reads,
// so a slow consumer loses frames instead of seeing one torn.
constexpr int32_t RingAdvance(int32_t index, int32_t read_index, int32_t count) {
  int32_t next = (index + 1) % count;
  if (next == read_index) next = (next + 1) % count;
  return next;
}

// What the transfer knows of one frame it read.
struct FrameStamp {
  // The camera's own frame number where the driver reports it, else the read's place in the run
  // (1, 2, ...).
  uint64_t number = 0;
  // Reads of the run up to this one, whole or not; and those of them before it that failed or
  // came short. Two stamps give the frames lost between them and why.
  uint64_t reads = 0;
  uint64_t failed_reads = 0;
  uint64_t arrival_us = 0;  // when the read completed: platform::MonotonicMicroseconds
};

// Zero-filled frame memory, sized for two bytes per pixel.
class FrameMemory {
 public:
  FrameMemory() = default;
  explicit FrameMemory(size_t bytes)
      : data_(static_cast<uint8_t*>(std::calloc(bytes, 1))), size_(data_ ? bytes : 0) {}
  uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
  size_t size_ = 0;
};

class CQRXSdkLib {
 public:
  static constexpr int32_t kMaxDevices = 32;
  static constexpr uint32_t kWaitFrameLimitMs = 6000;

  explicit CQRXSdkLib(DevicePort& port = ActiveDevicePort());
  virtual ~CQRXSdkLib();
  CQRXSdkLib(const CQRXSdkLib&) = delete;
  CQRXSdkLib& operator=(const CQRXSdkLib&) = delete;

  // ---- virtual operations ----
  // Copies the effective window of a raw frame into `destination`, rows packed. Returns 0.
  virtual int32_t CopyFrame(uint8_t* destination, const uint8_t* source) const;
  // Stores `code` if it is below 3, otherwise 1. Returns 1.
  virtual int32_t SetVariant(int32_t code);
  // 1 or 2 bytes per pixel. Returns 1.
  virtual int32_t SetWideMode(int32_t flag);

  // ---- driver channel ----
  DevicePort::Handle OpenDevice(const char* path);
  // Closes a non-null handle and nulls it; 1 if it closed one.
  int32_t CloseDevice(DevicePort::Handle& handle);
  // -2 null buffer, -3 null handle, 0 the driver call succeeded, -1 it failed.
  int32_t PipeTransfer(DevicePort::Handle handle, uint32_t pipe, uint32_t length, void* buffer,
                       uint32_t* transferred, bool write_code, bool alternate = false);
  // 0, 10 (null handle) or 12 (failed or short).
  int32_t WritePipe(DevicePort::Handle handle, uint32_t pipe, uint32_t length, void* buffer);
  int32_t ReadPipe(DevicePort::Handle handle, uint32_t pipe, uint32_t length, void* buffer);
  // Opens the selected device, writes one block to pipe 0, closes. True when the write succeeded.
  bool SendCommand(const CommandBlock& block);
  // Sends `request`, then drains one reply and takes the value from the second; pause_ms before
  // and after the replies. True when the second reply read succeeded.
  bool SendAndReadReply(const CommandBlock& request, uint32_t pause_ms, uint8_t& value);

  void EnumerateDevices();
  int32_t GetDeviceIndex() const { return device_index_; }
  int32_t GetMaxDevices() const { return kMaxDevices; }
  int32_t IsDevicePresent(int32_t index) const;
  int32_t SelectDevice(int32_t index);
  // The path of the selected device; a copy, since a device switch may rewrite it.
  std::string SelectedDevicePath() const;
  // Opens the selected device on a new handle (0 if it would not open).
  DevicePort::Handle OpenSelectedDevice();
  // Device path of an instance: "\\.\<base name>-<suffix>".
  void FormatDevicePath(int32_t index, char (&path)[128]) const;
  void SetDriverTimeout(uint32_t ms);
  uint32_t driver_timeout() const { return driver_timeout_ms_; }
  int32_t SetFrameLength();
  int32_t ReadSrom(uint16_t address, uint8_t& value);
  int32_t ReadSromId(int32_t index, uint8_t& value);
  int32_t WriteSromId(int32_t index, uint8_t value);
  void ResetDefaults();
  int32_t variant() const { return variant_; }
  int32_t wide_pixels() const { return wide_pixels_; }

  // ---- frame transfer ----
  // 0, or 3 / 4 / 1 for a bad geometry (nothing changed), 7 when memory ran out, 21 while a
  // transfer runs.
  int32_t SetFrameGeometry(int32_t total_width, int32_t horizontal_start, int32_t effective_width,
                           int32_t total_lines, int32_t vertical_start, int32_t effective_lines,
                           int32_t buffer_count);
  void FreeFrameBuffers();
  int32_t CaptureOne();
  int32_t CopyCapturedFrame(uint8_t* destination) const;
  // The stamp of the frame the last CaptureOne read, and whether that read came short (it then
  // failed with 19).
  const FrameStamp& captured_stamp() const { return captured_stamp_; }
  bool last_capture_short() const { return last_capture_short_; }
  void CloseCaptureHandle();
  bool HasCaptureHandle() const { return capture_handle_ != 0; }
  int32_t StartTransfer();
  int32_t StopTransfer();
  int32_t WaitFrame(FrameOrder order = FrameOrder::kNewest);
  int32_t TakeFrame(uint8_t* destination);
  bool TransferRunning() const { return finished_.load() == 0; }

  int32_t frame_length() const { return frame_length_; }
  int32_t total_width() const { return total_width_; }
  int32_t effective_width() const { return effective_width_; }
  int32_t total_lines() const { return total_lines_; }
  int32_t effective_lines() const { return effective_lines_; }
  int32_t buffer_count() const { return buffer_count_; }
  int32_t BytesPerPixel() const { return wide_pixels_ != 0 ? 2 : 1; }
  int32_t read_index() const;
  int32_t write_index() const;
  // Place in the run (1, 2, ...) of the frame the last ready wait moved the consumer to; frames
  // the transfer overwrote while the consumer lagged count too.
  uint64_t taken_sequence() const;
  // The stamp of that frame.
  FrameStamp taken_stamp() const;
  // Frame reads of the run that delivered less than a whole frame.
  uint64_t short_reads() const { return short_reads_.load(std::memory_order_relaxed); }

 protected:
  void SetBaseName(const char* name);
  DevicePort& port() const { return port_; }
  int32_t wide_pixels_ = 0;

 private:
  void TransferThread(std::string path, uint32_t read_size);
  void JoinTransferThread() REQUIRES(control_mutex_);
  // A whole-block pipe request: 0, 10 (null handle) or 12 (failed or short).
  int32_t WholePipeTransfer(DevicePort::Handle handle, uint32_t pipe, uint32_t length, void* buffer,
                            bool write_code);

  DevicePort& port_;
  char base_name_[13] = {};
  std::atomic<bool> present_[kMaxDevices] = {};
  // The selection: application threads switch it while others open the device it names. Taken
  // after control_mutex_ (a transfer start opens the selected device); nothing is taken inside it.
  mutable Mutex selection_mutex_ ACQUIRED_AFTER(control_mutex_);
  std::atomic<int32_t> device_index_{0};
  char device_path_[128] GUARDED_BY(selection_mutex_) = {};
  DevicePort::Handle capture_handle_ = 0;
  uint32_t driver_timeout_ms_ = 3000;
  int32_t variant_ = 0;
  bool alternate_capture_ = false;  // alternate request codes: never set for this camera
  bool alternate_transfer_ = false;

  // Frame geometry.
  int32_t total_width_ = 0, horizontal_start_ = 0, effective_width_ = 0;
  int32_t total_lines_ = 0, vertical_start_ = 0, effective_lines_ = 0;
  int32_t frame_length_ = 0;
  int32_t buffer_count_ = 0;
  FrameMemory capture_buffer_;
  std::vector<FrameMemory> ring_;
  // Place in the run of the frame each slot holds, and its stamp.
  std::vector<uint64_t> slot_sequence_ GUARDED_BY(ring_mutex_);
  std::vector<FrameStamp> slot_stamps_ GUARDED_BY(ring_mutex_);
  FrameStamp captured_stamp_;  // of the last CaptureOne
  uint64_t captures_ = 0;      // CaptureOne reads, numbering frames without a driver's
  bool last_capture_short_ = false;

  // Transfer state. StartTransfer / StopTransfer / geometry changes take control_mutex_; the
  // geometry and the ring change only under it and while no transfer runs, so the transfer thread
  // reads them without a lock. The indexes and the frame event are guarded by ring_mutex_, a leaf
  // taken inside control_mutex_; the thread owns the write index, the consumer the read index.
  Mutex control_mutex_ ACQUIRED_BEFORE(ring_mutex_, selection_mutex_);
  mutable Mutex ring_mutex_;
  ConditionVariable frame_changed_;
  bool frame_event_ GUARDED_BY(ring_mutex_) = false;  // auto-reset: consumed by the wait
  int32_t write_index_ GUARDED_BY(ring_mutex_) = 0;
  int32_t read_index_ GUARDED_BY(ring_mutex_) = 0;
  uint64_t frames_published_ GUARDED_BY(ring_mutex_) = 0;  // whole frames of the run, in order
  uint64_t taken_sequence_ GUARDED_BY(ring_mutex_) = 0;
  FrameStamp taken_stamp_ GUARDED_BY(ring_mutex_);
  std::atomic<uint64_t> short_reads_{0};
  std::atomic<int32_t> finished_{1};
  std::atomic<int32_t> error_{0};
  std::atomic<int32_t> status_{0};
  std::atomic<DevicePort::Handle> thread_handle_{0};
  std::thread transfer_thread_ GUARDED_BY(control_mutex_);
};

}  // namespace quorix
