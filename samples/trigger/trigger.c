/* Takes frames one per trigger through the frame queue. On an emulated camera the program gives
 * each trigger itself (QuorixEmu_Trigger); with a real camera it waits for a pulse on the
 * camera's trigger input, up to a time-out per frame. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <QuorixEmu.h>
#include <QuorixExt.h>
#include <QuorixSdk.h>

#define BUFFERS 2

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? atoi(argv[1]) : 3;
  const int timeout_ms = argc > 2 ? atoi(argv[2]) : 5000;
  QuorixHandle camera = Quorix_Initialize(NULL);
  if (camera == 0) {
    fprintf(stderr, "no camera (without a driver, set QUORIX_EMULATION=1)\n");
    return 1;
  }
  const int emulated = QuorixEmu_IsEnabled();
  Quorix_SetColorMode(camera, 8); /* the raw mosaic, one byte per pixel */
  Quorix_SetPreviewWindow(camera, NULL, 0, 0, 0, 0);
  const int64_t size = QuorixExt_GetBufferSize(camera, 1, NULL);
  void* buffers[BUFFERS] = {0};
  int status = QuorixExt_SetFrameQueue(camera, QUORIX_EXT_QUEUE_TOP_DOWN);
  for (int i = 0; i < BUFFERS && status == QUORIX_EXT_OK; ++i) {
    buffers[i] = malloc((size_t)size);
    status = buffers[i] ? QuorixExt_QueueBuffer(camera, buffers[i], size) : QUORIX_EXT_ERR_MEMORY;
  }
  /* With the frame queue on, trigger capture needs no buffer of its own. */
  if (status != QUORIX_EXT_OK || !Quorix_Trigger(camera, NULL, NULL, 0, 1)) {
    fprintf(stderr, "could not start: %s\n",
            QuorixExt_ErrorText(status != QUORIX_EXT_OK ? status : Quorix_GetLastError(camera)));
    Quorix_Release(camera);
    return 1;
  }
  printf("%s\n", emulated ? "emulated camera: software triggers"
                          : "waiting for the camera's trigger input");
  int frames = 0;
  while (frames < wanted) {
    if (emulated) QuorixEmu_Trigger(0);
    QuorixExtFrame frame = {0};
    frame.size = sizeof frame;
    status = QuorixExt_WaitFrame(camera, timeout_ms, &frame);
    if (status != QUORIX_EXT_OK) break; /* no trigger in time, or capture ended */
    printf("frame %llu  %d x %d  lost before %u\n", (unsigned long long)frame.sequence, frame.width,
           frame.height, frame.lost_before);
    QuorixExt_QueueBuffer(camera, frame.buffer, frame.buffer_size);
    ++frames;
  }
  Quorix_StopPreview(camera);
  printf("%d of %d triggered frames\n", frames, wanted);
  if (frames < wanted) fprintf(stderr, "stopped: %s\n", QuorixExt_ErrorText(status));
  QuorixExt_FlushFrameQueue(camera);
  Quorix_Release(camera);
  for (int i = 0; i < BUFFERS; ++i) free(buffers[i]);
  return frames == wanted ? 0 : 1;
}
