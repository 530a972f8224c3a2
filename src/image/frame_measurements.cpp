/*
 * Copies what one frame's automatic steps measured back into the filter settings, where the next
 * frame's conversion reads them as ordinary settings.
 */
#include "image/frame_measurements.h"

#include "settings/camera_settings.h"

namespace quorix {

void StoreFrameMeasurements(const FrameMeasurements& measured, FilterSettings& filter) {
  if (const std::optional<GrayFilterGains>& gray = measured.gray_filter) {
    filter.gray_gain_r = gray->gain_r;
    filter.gray_gain_g1 = gray->gain_g1;
    filter.gray_gain_g2 = gray->gain_g2;
    filter.gray_gain_b = gray->gain_b;
    filter.gray_offset_r = gray->offset_r;
    filter.gray_offset_g1 = gray->offset_g1;
    filter.gray_offset_g2 = gray->offset_g2;
    filter.gray_offset_b = gray->offset_b;
    // Each stored measurement uses up one request: 1 becomes 0 and measuring stops, while a
    // negative request only grows more negative and so keeps measuring every frame.
    filter.gray_gain_auto_request = filter.gray_gain_auto_request - 1;
  }
  if (const std::optional<WhiteBalanceGains>& gains = measured.white_balance) {
    filter.bayer_gain_red = gains->red;
    filter.bayer_gain_green = gains->green;
    filter.bayer_gain_blue = gains->blue;
  }
  if (measured.one_shot_balance_done) {
    filter.bayer_gain_auto = 0;
    filter.bayer_gain_auto_once = 0;
    filter.bayer_gain_auto_once_armed = 0;
  }
}

}  // namespace quorix
