// The adjustable values of one camera. Fields are written by application threads (exports,
// dialogs) and read by the capture thread for every frame, hence relaxed atomics.
#pragma once

#include <cstdint>

#include "common/relaxed.h"

namespace quorix {

// Software adjustment values; the comment names the filter value identifier.
struct FilterSettings {
  RelaxedInt brightness;            // 1
  RelaxedInt contrast;              // 2
  RelaxedInt hue;                   // 3
  RelaxedInt saturation;            // 4
  RelaxedInt sharpness;             // 5
  RelaxedInt bayer_gain_red;        // 7
  RelaxedInt bayer_gain_green;      // 8
  RelaxedInt bayer_gain_blue;       // 9
  RelaxedInt gamma;                 // 11
  RelaxedInt bayer_mode;            // 12
  RelaxedInt gray_mode;             // 19
  RelaxedInt gray_gain_r;           // 20
  RelaxedInt gray_gain_g1;          // 21
  RelaxedInt gray_gain_g2;          // 22
  RelaxedInt gray_gain_b;           // 23
  RelaxedInt gray_offset_r;         // 24
  RelaxedInt gray_offset_g1;        // 25
  RelaxedInt gray_offset_g2;        // 26
  RelaxedInt gray_offset_b;         // 27
  RelaxedInt bayer_gain_auto;       // 10: 0 off, 1 on
  RelaxedInt bayer_gain_auto_once;  // one-shot white balance requested
  RelaxedInt bayer_gain_auto_once_armed;
  RelaxedInt gray_gain_auto_request;  // 28: countdown of frames
};

// Analog sensor values.
struct AnalogSettings {
  RelaxedInt global_gain;    // 13
  RelaxedInt color_gain_g1;  // 15
  RelaxedInt color_gain_r;   // 14
  RelaxedInt color_gain_b;   // 17
  RelaxedInt color_gain_g2;  // 16
  RelaxedInt exposure;       // 18: exposure lines
  RelaxedInt mirror_v;
  RelaxedInt mirror_h;
  RelaxedInt auto_iris;  // 0 off, 1 exposure, 2 gain
};

// A capture window of the sensor; the comments give the stored value names.
struct SizeRecord {
  RelaxedInt total_width = 1360;       // "TH"
  RelaxedInt total_height = 1024;      // "TV"
  RelaxedInt effective_width = 1360;   // "EH"
  RelaxedInt effective_height = 1024;  // "EV"
  RelaxedInt horizontal_start = 0;     // "EHS"
  RelaxedInt vertical_start = 0;       // "EVS"
  RelaxedInt buffer_count = 4;         // "Buf"
};

}  // namespace quorix
