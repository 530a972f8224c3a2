// Builds without a window system have no property dialogs.
#include "settings/property_dialogs.h"

namespace quorix {

bool PropertyDialogsAvailable() {
  return false;
}

int32_t ShowAnalogDialog(QuorixWindow, AnalogSettings&, AnalogSensor&, OpenDialogs&) {
  return 0;
}

int32_t ShowImageDialog(QuorixWindow, FilterSettings&, const ImageDialogFlags&, OpenDialogs&) {
  return 0;
}

int32_t ShowCameraDialog(QuorixWindow, int32_t) {
  return 0;
}

}  // namespace quorix
