// Second process of the shared-section tests: opens the claim section of emulated cameras as the
// library does (the scope named in its environment, else one of its own) and tells what it sees
// in one device slot. Exit 0: the slot named on the command line is claimed by this library;
// 1: it is free; 2: the section could not be opened.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "camera/shared_section.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  quorix::CSharedSection section;
  if (!section.OpenClaimSection(true)) return 2;
  const quorix::DeviceSlot* slot = section.Slot(std::atoi(argv[1]));
  if (slot == nullptr) return 2;
  std::printf("slot %s: module %llu name '%s'\n", argv[1],
              static_cast<unsigned long long>(slot->owner_module), slot->owner_name);
  return slot->owner_module != 0 && std::strcmp(slot->owner_name, "QuorixSdk_M41RZ_PLD.dll") == 0
             ? 0
             : 1;
}
