// The steps of the optimised paths: in row bands on the workspace's threads with the kernels of
// the plan's set (image/fast/), the white balance summed per band, tone and unsharp mask in one
// pass. The conversion plan (image/conversion_plan.h) hands them out.
#pragma once

#include "image/conversion_plan.h"

namespace quorix::banded_path {

void Mirror(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
            ConversionWorkspace& workspace);
int32_t MeasureWhiteBalance(const ConversionPlan& plan, CImageBuffer& mosaic, int32_t bayer_mode,
                            WhiteBalanceGains& gains, ConversionWorkspace& workspace);
void Demosaic(const ConversionPlan& plan, CImageBuffer& destination, CImageBuffer& source,
              const DemosaicParams& block, ConversionWorkspace& workspace);
void FinishPicture(const ConversionPlan& plan, const PictureJob& job,
                   ConversionWorkspace& workspace);

}  // namespace quorix::banded_path
