/*
 * Keeps track of the pool buffers whose memory is lent to the camera's frame queue, in one growing
 * array of buffer-and-mapping pairs that no lock guards. Refill queues every free pool buffer and
 * records it; take finds the pair by the data address of a filled frame and hands it back;
 * release_all unmaps and unrefs whatever is still recorded.
 */
#include "quorix_buffer_slots.h"

#include <QuorixExt.h>

typedef struct {
  GstBuffer* buffer;
  GstMapInfo map;
} QuorixBufferSlot;

struct _QuorixBufferSlots {
  GArray* held; /* of QuorixBufferSlot */
};

QuorixBufferSlots* quorix_buffer_slots_new(void) {
  QuorixBufferSlots* slots = g_new0(QuorixBufferSlots, 1);
  slots->held = g_array_new(FALSE, TRUE, sizeof(QuorixBufferSlot));
  return slots;
}

void quorix_buffer_slots_free(QuorixBufferSlots* slots) {
  if (slots == NULL) return;
  quorix_buffer_slots_release_all(slots);
  g_array_free(slots->held, TRUE);
  g_free(slots);
}

gint quorix_buffer_slots_refill(QuorixBufferSlots* slots, QuorixHandle camera,
                                GstBufferPool* pool) {
  GstBufferPoolAcquireParams params = {
      .flags = GST_BUFFER_POOL_ACQUIRE_FLAG_DONTWAIT,
  };
  /* DONTWAIT makes the acquire fail at once when the pool has no free buffer, so this loop ends
     either with every free buffer queued or on a failure. */
  for (;;) {
    QuorixBufferSlot slot = {0};
    if (gst_buffer_pool_acquire_buffer(pool, &slot.buffer, &params) != GST_FLOW_OK)
      return QUORIX_EXT_OK; /* none free now */
    if (!gst_buffer_map(slot.buffer, &slot.map, GST_MAP_WRITE)) {
      gst_buffer_unref(slot.buffer);
      return QUORIX_EXT_ERR_MEMORY;
    }
    /* The library keeps this mapped address. Take matches on it later, so the mapping must stay
       open until take or release_all. */
    const gint status = QuorixExt_QueueBuffer(camera, slot.map.data, (int64_t)slot.map.size);
    if (status != QUORIX_EXT_OK) {
      gst_buffer_unmap(slot.buffer, &slot.map);
      gst_buffer_unref(slot.buffer);
      return status;
    }
    /* A slot is recorded only after the library accepted it, so release_all unmaps exactly the
       buffers that were queued. */
    g_array_append_val(slots->held, slot);
  }
}

GstBuffer* quorix_buffer_slots_take(QuorixBufferSlots* slots, gpointer data, GstMapInfo* map) {
  for (guint i = 0; i < slots->held->len; i++) {
    QuorixBufferSlot* slot = &g_array_index(slots->held, QuorixBufferSlot, i);
    if (slot->map.data == data) {
      GstBuffer* buffer = slot->buffer;
      *map = slot->map;
      /* The fast removal moves the last slot into index i. The lookup ignores order, and the
         return right after it keeps the loop from skipping the moved slot. */
      g_array_remove_index_fast(slots->held, i);
      return buffer;
    }
  }
  return NULL;
}

void quorix_buffer_slots_release_all(QuorixBufferSlots* slots) {
  for (guint i = 0; i < slots->held->len; i++) {
    QuorixBufferSlot* slot = &g_array_index(slots->held, QuorixBufferSlot, i);
    gst_buffer_unmap(slot->buffer, &slot->map);
    gst_buffer_unref(slot->buffer);
  }
  /* Only after every buffer has been unmapped and unreffed is the array emptied, ready for the
     next refill. */
  g_array_set_size(slots->held, 0);
}
