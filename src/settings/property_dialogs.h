// The three property dialogs, run modally on the calling thread. Each returns the dialog's end
// code: 1 after OK, 2 after Cancel, 0 when the dialog could not be made (no window was shown).
// Only the Windows build has them; elsewhere PropertyDialogsAvailable is false and each returns 0.
#pragma once

#include <cstdint>

#include "QuorixSdk.h"
#include "settings/analog_dialog_values.h"
#include "settings/camera_settings.h"
#include "settings/image_dialog_values.h"
#include "settings/open_dialogs.h"

namespace quorix {

bool PropertyDialogsAvailable();

// Edits `analog` in place; gain, exposure and mirrors reach the sensor at once.
int32_t ShowAnalogDialog(QuorixWindow owner, AnalogSettings& analog, AnalogSensor& sensor,
                         OpenDialogs& open_dialogs);

// Edits `filter` in place; `flags` say which controls and pages the colour mode allows.
int32_t ShowImageDialog(QuorixWindow owner, FilterSettings& filter, const ImageDialogFlags& flags,
                        OpenDialogs& open_dialogs);

// Edits the stored video format and capture windows of `camera_number`; the camera is not touched.
int32_t ShowCameraDialog(QuorixWindow owner, int32_t camera_number);

}  // namespace quorix
