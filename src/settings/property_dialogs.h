// The three property dialogs, run modally on the calling thread. Each returns the dialog's end
// code: 1 after OK, 2 after Cancel, 0 when the dialog could not be made (no window was shown).
// Only the Windows build has them; elsewhere they are not Available and each returns 0. The camera
// reaches them through this interface, so its frames around them can run with scripted ones.
#pragma once

#include <cstdint>

#include "QuorixSdk.h"
#include "settings/analog_dialog_values.h"
#include "settings/camera_settings.h"
#include "settings/image_dialog_values.h"
#include "settings/open_dialogs.h"

namespace quorix {

class PropertyDialogs {
 public:
  virtual bool Available() const = 0;
  // Edits `analog` in place; gain, exposure and mirrors reach the sensor at once.
  virtual int32_t ShowAnalog(QuorixWindow owner, AnalogSettings& analog, AnalogSensor& sensor,
                             OpenDialogs& open_dialogs) = 0;
  // Edits `filter` in place; `flags` say which controls and pages the colour mode allows.
  virtual int32_t ShowImage(QuorixWindow owner, FilterSettings& filter,
                            const ImageDialogFlags& flags, OpenDialogs& open_dialogs) = 0;
  // Edits the stored video format and capture windows of `camera_number`; the camera is not
  // touched.
  virtual int32_t ShowCamera(QuorixWindow owner, int32_t camera_number) = 0;

 protected:
  ~PropertyDialogs() = default;
};

// This build's dialogs.
PropertyDialogs& SystemPropertyDialogs();

}  // namespace quorix
