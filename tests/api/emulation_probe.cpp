// Started by the API tests with QUORIX_EMULATION in its environment: exits with the number of
// cameras that a new camera handle enumerates (or 100 when no handle could be made).
#include <vector>

#include "QuorixSdk.h"

int main() {
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  if (camera == 0) return 100;
  std::vector<char> entries(32 * 256);
  const int32_t found = Quorix_EnumDevice(camera, entries.data());
  Quorix_Release(camera);
  return found;
}
