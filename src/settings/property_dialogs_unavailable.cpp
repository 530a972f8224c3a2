// Builds without a window system have no property dialogs.
#include "settings/property_dialogs.h"

namespace quorix {
namespace {

// Reports itself unavailable and answers every show call with 0, leaving the window, settings and
// open-dialogs arguments untouched.
class NoPropertyDialogs final : public PropertyDialogs {
 public:
  bool Available() const override { return false; }
  int32_t ShowAnalog(QuorixWindow, AnalogSettings&, AnalogSensor&, OpenDialogs&) override {
    return 0;
  }
  int32_t ShowImage(QuorixWindow, FilterSettings&, const ImageDialogFlags&, OpenDialogs&) override {
    return 0;
  }
  int32_t ShowCamera(QuorixWindow, int32_t) override { return 0; }
};

}  // namespace

// One function-local static, built on the first call and shared by every caller.
PropertyDialogs& SystemPropertyDialogs() {
  static NoPropertyDialogs dialogs;
  return dialogs;
}

}  // namespace quorix
