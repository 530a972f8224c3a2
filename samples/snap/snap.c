/* Takes one picture with the first camera and saves it as a PNG file. */
#include <stdio.h>

#include <QuorixExt.h>
#include <QuorixSdk.h>

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "picture.png";
  QuorixHandle camera = Quorix_Initialize(NULL);
  if (camera == 0) return 1;
  Quorix_SetColorMode(camera, 24); /* blue, green, red bytes */
  int ok = Quorix_SnapShot(camera, NULL, 0, 1) && Quorix_SaveImage(camera, path, QUORIX_FILE_PNG);
  if (ok) {
    printf("saved %s (%d x %d)\n", path, Quorix_Width(camera), Quorix_Height(camera));
  } else {
    fprintf(stderr, "failed: %s\n", QuorixExt_ErrorText(Quorix_GetLastError(camera)));
  }
  Quorix_Release(camera);
  return ok ? 0 : 1;
}
