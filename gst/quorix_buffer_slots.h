/* The pool buffers that are with the library's frame queue: mapped for writing while the library
 * may fill them, found again by the address a frame record carries. */
#ifndef QUORIX_BUFFER_SLOTS_H
#define QUORIX_BUFFER_SLOTS_H

#include <gst/gst.h>

#include <QuorixSdk.h>

G_BEGIN_DECLS

typedef struct _QuorixBufferSlots QuorixBufferSlots;

QuorixBufferSlots* quorix_buffer_slots_new(void);
/* Frees the record; every buffer must have been released first. */
void quorix_buffer_slots_free(QuorixBufferSlots* slots);

/* Hands every buffer the pool has free to the camera's frame queue. Returns QUORIX_EXT_OK, or the
 * status of the library's refusal (the refused buffer goes back to the pool). */
gint quorix_buffer_slots_refill(QuorixBufferSlots* slots, QuorixHandle camera, GstBufferPool* pool);

/* Takes back the buffer whose memory starts at data, still mapped: map receives the mapping,
 * which the caller unmaps. NULL for an address that no slot holds. */
GstBuffer* quorix_buffer_slots_take(QuorixBufferSlots* slots, gpointer data, GstMapInfo* map);

/* Returns every buffer still held to its pool. Only once the library keeps no pointer to them
 * (capture stopped and QuorixExt_FlushFrameQueue done). */
void quorix_buffer_slots_release_all(QuorixBufferSlots* slots);

G_END_DECLS

#endif /* QUORIX_BUFFER_SLOTS_H */
