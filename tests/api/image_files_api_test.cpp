/*
 * Checks image saving and recording at the API boundary. Handles that no camera owns get 0 and
 * record nothing. A camera that has not captured refuses every save and recording with the error
 * codes shown, and leaves no file behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QuorixSdk.h"

namespace {

TEST(ImageFilesApi, UnknownHandlesReturnZeroAndRecordNothing) {
  const QuorixWChar name[] = {'x', '.', 'b', 'm', 'p', 0};
  for (QuorixHandle handle : {0, -1, 0x12345678}) {
    EXPECT_EQ(Quorix_SaveImage(handle, "x.bmp", QUORIX_FILE_BMP), 0);
    EXPECT_EQ(Quorix_SaveImageW(handle, name, QUORIX_FILE_BMP), 0);
    EXPECT_EQ(Quorix_Record(handle, "x.avi", 1000, 0), 0);
    EXPECT_EQ(Quorix_RecordW(handle, name, 1000, 0), 0);
    EXPECT_EQ(Quorix_GetLastError(handle), 0);
  }
}

// Before any capture there is no image to save and no live picture to record.
TEST(ImageFilesApi, BeforeAnyCaptureNothingIsWrittenAndTheErrorsAreReported) {
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  ASSERT_NE(camera, 0);
  // Empties the error history; each GetLastError removes one entry, so each read below sees only
  // the preceding call's error.
  while (Quorix_GetLastError(camera) != 0) {
  }
  const std::string path = testing::TempDir() + "quorix_api_before_capture";
  const QuorixWChar wide_path[] = {'q', 'u', 'o', 'r', 'i', 'x', '.', 'p', 'n', 'g', 0};
  const QuorixWChar lone_surrogate[] = {0xD800, 0};
  // Format 7 is not a named code, yet the missing picture is what gets reported.
  for (int32_t format : {QUORIX_FILE_BMP, QUORIX_FILE_PNG, QUORIX_FILE_TIFF, 7}) {
    EXPECT_EQ(Quorix_SaveImage(camera, path.c_str(), format), 0);
    EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_NOT_READY);
    EXPECT_EQ(Quorix_SaveImageW(camera, wide_path, format), 0);
    EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_NOT_READY);
  }
  EXPECT_EQ(Quorix_SaveImageW(camera, lone_surrogate, QUORIX_FILE_BMP), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_NOT_READY);
  // A null or empty narrow name is an invalid argument, while the wide form answers both a lone
  // surrogate and null with a file error.
  EXPECT_EQ(Quorix_Record(camera, nullptr, 1000, 0), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Quorix_Record(camera, "", 1000, 0), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Quorix_RecordW(camera, lone_surrogate, 1000, 0), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_FILE);
  EXPECT_EQ(Quorix_RecordW(camera, nullptr, 1000, 0), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_FILE);
  // Neither the narrow path nor the relative name passed in wide form was created.
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
  EXPECT_EQ(std::fopen("quorix.png", "rb"), nullptr);
  EXPECT_EQ(Quorix_Release(camera), 1);
}

}  // namespace
