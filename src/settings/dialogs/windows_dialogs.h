// The three dialogs of the Windows build (see property_dialogs.h for what they do and return).
#pragma once

#include "settings/property_dialogs.h"

namespace quorix::dialogs {

int32_t ShowAnalogDialog(QuorixWindow owner, AnalogSettings& analog, AnalogSensor& sensor,
                         OpenDialogs& open_dialogs);
int32_t ShowImageDialog(QuorixWindow owner, FilterSettings& filter, const ImageDialogFlags& flags,
                        OpenDialogs& open_dialogs);
int32_t ShowCameraDialog(QuorixWindow owner, int32_t camera_number);

}  // namespace quorix::dialogs
