// The shared section through which processes see which camera instance streams: machine-wide for
// the system's driver; for emulated cameras, which exist only inside their process, private to the
// process unless a scope shared by several processes is named. Only its table of device slots is
// used here; the rest belongs to no one in this library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shared_memory.h"

namespace quorix {

#pragma pack(push, 1)
struct DeviceSlot {
  uint64_t owner_window;  // notification window of the streaming camera object; 0 when free
  uint64_t owner_module;  // process module of the owner
  uint64_t reserved;      // 0 whenever this library claims or frees the slot
  char owner_name[128];   // the library's file name while claimed, empty when free
};
#pragma pack(pop)
static_assert(sizeof(DeviceSlot) == 152);

class CSharedSection {
 public:
  static constexpr const char* kName = "VELMAT_USBCAMERA";
  static constexpr size_t kSize = 0x4C0000;
  static constexpr size_t kSlotTableOffset = 13696 * sizeof(DeviceSlot);  // 2081792
  static constexpr int kSlotCount = 32;                                   // one per device instance
  static constexpr size_t kZeroedOnCreate = 32768;

  CSharedSection() = default;
  CSharedSection(const CSharedSection&) = delete;
  CSharedSection& operator=(const CSharedSection&) = delete;
  ~CSharedSection() { CloseSection(); }

  // The environment variable that names a claim scope shared by the processes that set it to the
  // same name (letters, digits, '.', '_' and '-', at most 64 characters).
  static constexpr const char* kScopeVariable = "QUORIX_EMU_CLAIM_SCOPE";

  bool OpenSection(const std::string& name);
  bool CreateSection(const std::string& name, size_t size);
  bool CloseSection();

  // Opens the section that claims cameras, making it on first use: the machine-wide section for
  // the system's driver; for emulated cameras the section of the scope named by kScopeVariable, or
  // without one a section of this process alone. False when none could be mapped or the scope name
  // is not valid.
  bool OpenClaimSection(bool emulated_cameras);
  // Name of the section of a shared claim scope; empty for a name that is not valid.
  static std::string ScopeSectionName(const std::string& scope);

  void* view() const { return memory_.view; }
  // Slot of device instance `number`, or null without a view or for a number out of range.
  DeviceSlot* Slot(int32_t number) const;

  // Owner value of a camera object without a notification window. Not 0, so every reader of the
  // slot sees the instance as held, and no window handle has it: their top 32 bits are all 0 or
  // all 1 on 64-bit Windows, and the Linux message windows are addresses below 2^48.
  static uint64_t WindowlessOwner(const void* camera_object);

  // Claims slot `number` for `owner` of this process in one atomic step, so that of several
  // claimants, in any processes, exactly one wins. True when this call took the slot: it was
  // free, or its claim was left by a process that has ended. False when it is held (or there is
  // no such slot).
  bool Claim(int32_t number, uint64_t owner, const char* owner_name);
  // Frees the slot if `owner` of this process holds it; another owner's claim stays.
  void Release(int32_t number, uint64_t owner);
  // True while the slot is claimed by a process that has not ended.
  bool IsHeld(int32_t number) const;

 private:
  platform::SharedMemory memory_;
};

}  // namespace quorix
