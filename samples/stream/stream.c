/* Streams frames through the frame queue: each frame lands in a buffer of this program's own,
 * stays put while the program reads it, and comes with the camera's sequence number, its arrival
 * time and the frames lost just before it. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <QuorixExt.h>
#include <QuorixSdk.h>

#define BUFFERS 4

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? atoi(argv[1]) : 30;
  QuorixHandle camera = Quorix_Initialize(NULL);
  if (camera == 0) {
    fprintf(stderr, "no camera (without a driver, set QUORIX_EMULATION=1)\n");
    return 1;
  }
  Quorix_SetColorMode(camera, 24); /* blue, green, red bytes */
  const int64_t size = QuorixExt_GetBufferSize(camera, 1, NULL);
  void* buffers[BUFFERS] = {0};
  int status = QUORIX_EXT_OK;
  for (int i = 0; i < BUFFERS && status == QUORIX_EXT_OK; ++i) {
    buffers[i] = malloc((size_t)size);
    status = buffers[i] ? QuorixExt_QueueBuffer(camera, buffers[i], size) : QUORIX_EXT_ERR_MEMORY;
  }
  QuorixExt_SetFrameQueue(camera, QUORIX_EXT_QUEUE_TOP_DOWN);
  QuorixExt_SetFrameDelivery(camera, QUORIX_EXT_DELIVER_EVERY_FRAME);
  if (status != QUORIX_EXT_OK || !Quorix_StartPreview(camera)) {
    fprintf(stderr, "could not start: %s\n",
            QuorixExt_ErrorText(status != QUORIX_EXT_OK ? status : Quorix_GetLastError(camera)));
    Quorix_Release(camera);
    return 1;
  }
  uint64_t first_us = 0;
  int frames = 0;
  while (frames < wanted) {
    QuorixExtFrame frame = {0};
    frame.size = sizeof frame;
    status = QuorixExt_WaitFrame(camera, 2000, &frame);
    if (status == QUORIX_EXT_ERR_TIMEOUT) continue;
    if (status != QUORIX_EXT_OK) break; /* capture ended: the camera was lost */
    if (frames == 0) first_us = frame.arrival_us;
    /* The buffer is this program's until it is queued again: read it at leisure. */
    const uint8_t* pixels = (const uint8_t*)frame.buffer;
    printf("frame %llu  %9.3f ms  %d x %d  first pixel %u,%u,%u  lost before %u\n",
           (unsigned long long)frame.sequence, (double)(frame.arrival_us - first_us) / 1000.0,
           frame.width, frame.height, pixels[2], pixels[1], pixels[0], frame.lost_before);
    if (frame.lost_before != 0) {
      printf("  lost: %u without a free buffer, %u overwritten, %u failed reads\n",
             frame.lost_no_buffer, frame.lost_overwritten, frame.lost_failed_read);
    }
    QuorixExt_QueueBuffer(camera, frame.buffer, frame.buffer_size);
    ++frames;
  }
  Quorix_StopPreview(camera);
  QuorixExtStreamStatistics s = {0};
  s.size = sizeof s;
  QuorixExt_GetStreamStatistics(camera, &s);
  printf("%d frames; camera delivered %llu, lost %llu\n", frames,
         (unsigned long long)s.frames_delivered,
         (unsigned long long)(s.lost_no_buffer + s.lost_overwritten + s.lost_failed_read));
  if (frames < wanted) fprintf(stderr, "capture ended: %s\n", QuorixExt_ErrorText(status));
  /* After the stop the library writes nowhere; the flush makes it forget the buffers too. */
  QuorixExt_FlushFrameQueue(camera);
  Quorix_Release(camera);
  for (int i = 0; i < BUFFERS; ++i) free(buffers[i]);
  return frames == wanted ? 0 : 1;
}
