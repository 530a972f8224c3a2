#include "camera/shared_section.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/module.h"

namespace quorix {
namespace {

bool IsScopeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// The slot's 8-byte fields, all 8-byte aligned in the mapping, for the atomic operations (the
// packed struct hides that alignment from the compiler).
void* Word(DeviceSlot* slot, size_t offset) {
  return reinterpret_cast<char*>(slot) + offset;
}
uint64_t Load(const DeviceSlot* slot, size_t offset) {
  return platform::AtomicLoad64(reinterpret_cast<const char*>(slot) + offset);
}
constexpr size_t kWindow = offsetof(DeviceSlot, owner_window);
constexpr size_t kModule = offsetof(DeviceSlot, owner_module);
constexpr size_t kReserved = offsetof(DeviceSlot, reserved);
static_assert(kWindow % 8 == 0 && kModule % 8 == 0 && kReserved % 8 == 0 &&
              CSharedSection::kSlotTableOffset % 8 == 0 && sizeof(DeviceSlot) % 8 == 0);

// Module value 0 with a window set: a claim or a release in progress, never a stale claim.
bool OwnerHasEnded(uint64_t module) {
  return module != 0 && !platform::ProcessIsRunning(module);
}

}  // namespace

std::string CSharedSection::ScopeSectionName(const std::string& scope) {
  if (scope.empty() || scope.size() > 64 ||
      !std::all_of(scope.begin(), scope.end(), IsScopeCharacter)) {
    return {};
  }
  return std::string("QuorixEmu.") + scope + "." + kName;
}

bool CSharedSection::OpenClaimSection(bool emulated_cameras) {
  CloseSection();
  if (emulated_cameras) {
    const char* scope = std::getenv(kScopeVariable);
    if (scope == nullptr) {
      return platform::CreateProcessSharedMemory(kName, kSize, memory_) && view() != nullptr;
    }
    const std::string name = ScopeSectionName(scope);
    if (name.empty()) return false;
    return CreateSection(name, kSize) && view() != nullptr;
  }
  // The first process to make the machine-wide section clears the part that peers read.
  if (!OpenSection(kName) && CreateSection(kName, kSize) && view() != nullptr) {
    std::memset(view(), 0, kZeroedOnCreate);
  }
  return view() != nullptr;
}

bool CSharedSection::OpenSection(const std::string& name) {
  CloseSection();
  return platform::OpenSharedMemory(name, memory_);
}

bool CSharedSection::CreateSection(const std::string& name, size_t size) {
  CloseSection();
  return platform::CreateSharedMemory(name, size, memory_);
}

bool CSharedSection::CloseSection() {
  platform::CloseSharedMemory(memory_);
  return true;
}

DeviceSlot* CSharedSection::Slot(int32_t number) const {
  if (memory_.view == nullptr || number < 0 || number >= kSlotCount) return nullptr;
  const size_t offset = kSlotTableOffset + static_cast<size_t>(number) * sizeof(DeviceSlot);
  if (offset + sizeof(DeviceSlot) > memory_.size) return nullptr;
  return reinterpret_cast<DeviceSlot*>(static_cast<char*>(memory_.view) + offset);
}

uint64_t CSharedSection::WindowlessOwner(const void* camera_object) {
  constexpr uint64_t kTag = 0x5158'0000'0000'0000;  // "QX"
  return kTag | (reinterpret_cast<uintptr_t>(camera_object) & 0x0000'FFFF'FFFF'FFFF);
}

// Order of the fields: a claimant takes the window word first and names its process after; a
// releaser clears the module before the window. A reader that sees a window with module 0 thus
// sees a claim in progress and treats the slot as held. A claim left by a process that has ended
// is taken over through its module word, so that of two claimants only one takes it.
bool CSharedSection::Claim(int32_t number, uint64_t owner, const char* owner_name) {
  DeviceSlot* slot = Slot(number);
  if (slot == nullptr || owner == 0) return false;
  const uint64_t module = platform::ProcessModuleHandle();
  if (!platform::AtomicCompareExchange64(Word(slot, kWindow), 0, owner)) {
    const uint64_t stale_module = Load(slot, kModule);
    if (!OwnerHasEnded(stale_module) ||
        !platform::AtomicCompareExchange64(Word(slot, kModule), stale_module, module)) {
      return false;
    }
    platform::AtomicStore64(Word(slot, kWindow), owner);
  }
  platform::AtomicStore64(Word(slot, kModule), module);
  platform::AtomicStore64(Word(slot, kReserved), 0);
  std::strncpy(slot->owner_name, owner_name, sizeof slot->owner_name - 1);
  slot->owner_name[sizeof slot->owner_name - 1] = '\0';
  return true;
}

void CSharedSection::Release(int32_t number, uint64_t owner) {
  DeviceSlot* slot = Slot(number);
  if (slot == nullptr || owner == 0 || Load(slot, kWindow) != owner ||
      Load(slot, kModule) != platform::ProcessModuleHandle() || Load(slot, kReserved) != 0) {
    return;
  }
  slot->owner_name[0] = '\0';
  platform::AtomicStore64(Word(slot, kModule), 0);
  platform::AtomicCompareExchange64(Word(slot, kWindow), owner, 0);
}

bool CSharedSection::IsHeld(int32_t number) const {
  const DeviceSlot* slot = Slot(number);
  return slot != nullptr && Load(slot, kWindow) != 0 && !OwnerHasEnded(Load(slot, kModule));
}

}  // namespace quorix
