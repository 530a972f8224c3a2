/* quorixsrc on an emulated camera, through GstCheck: caps of every colour mode, num-buffers,
 * timestamps and offsets, DISCONT after lost frames, properties, an unplugged camera and
 * repeated state changes. */
#define _XOPEN_SOURCE 700 /* nftw */

#include <gst/check/gstcheck.h>
#include <gst/check/gstharness.h>
#include <gst/video/video.h>

#include <QuorixEmu.h>
#include <QuorixExt.h>

#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <string.h>

static gchar* settings_folder;

static int remove_entry(const char* path, const struct stat* info, int flag, struct FTW* walk) {
  (void)info;
  (void)flag;
  (void)walk;
  return remove(path);
}

/* Each test starts from an empty settings store (the element's camera saves its settings when it
 * is released) and a fresh emulated camera, whose frames come 20 times faster than the camera's
 * own pace unless the test needs frames it can keep up with. */
static void camera_setup(void) {
  settings_folder = g_dir_make_tmp("quorixsrc-test-XXXXXX", NULL);
  fail_unless(settings_folder != NULL);
  g_setenv("XDG_CONFIG_HOME", settings_folder, TRUE);
  fail_unless(QuorixEmu_Configure(1) == 1);
  fail_unless(QuorixEmu_SetSpeed(20.0) == 1);
}

static void camera_teardown(void) {
  nftw(settings_folder, remove_entry, 8, FTW_DEPTH | FTW_PHYS);
  g_clear_pointer(&settings_folder, g_free);
}

static GstHarness* start_harness(const gchar* launch, const gchar* caps) {
  GstHarness* h = gst_harness_new_parse(launch);
  gst_harness_use_systemclock(h);
  gst_harness_set_sink_caps_str(h, caps);
  gst_harness_play(h);
  return h;
}

static GstElement* harness_source(GstHarness* h) {
  GstElement* src = gst_harness_find_element(h, "quorixsrc");
  fail_unless(src != NULL);
  return src;
}

/* The next buffer of the harness; there must be one. */
static GstBuffer* pull_buffer(GstHarness* h) {
  GstBuffer* buffer = gst_harness_pull(h);
  fail_unless(buffer != NULL);
  return buffer;
}

/* The video info of the caps the harness negotiated. */
static GstVideoInfo negotiated_info(GstHarness* h) {
  GstCaps* caps = gst_pad_get_current_caps(h->sinkpad);
  fail_unless(caps != NULL);
  GstVideoInfo info;
  fail_unless(gst_video_info_from_caps(&info, caps));
  gst_caps_unref(caps);
  return info;
}

/* One counter of the element's stats property, which must have it. */
static guint64 statistic(GstElement* src, const gchar* name) {
  GstStructure* stats = NULL;
  g_object_get(src, "stats", &stats, NULL);
  fail_unless(stats != NULL);
  guint64 value = 0;
  fail_unless(gst_structure_get_uint64(stats, name, &value), "no %s in the statistics", name);
  gst_structure_free(stats);
  return value;
}

static GstElement* launch(const gchar* description) {
  GstElement* pipeline = gst_parse_launch(description, NULL);
  fail_unless(pipeline != NULL);
  return pipeline;
}

/* The next message of that type on the pipeline's bus; there must be one within the timeout. */
static GstMessage* pop_message(GstElement* pipeline, GstClockTime timeout, GstMessageType type) {
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(bus, timeout, type);
  gst_object_unref(bus);
  fail_unless(message != NULL);
  return message;
}

static guint32 le32(const guint8* p) {
  return (guint32)p[0] | (guint32)p[1] << 8 | (guint32)p[2] << 16 | (guint32)p[3] << 24;
}

/* ---- Caps of every colour mode ---- */

typedef struct {
  const gchar* format;
  gint bits; /* what the camera delivers */
} ModeCase;

static const ModeCase mode_cases[] = {
    {"GRAY8", 8}, {"GRAY16_LE", 16}, {"BGR", 24}, {"BGRx", 32}, {"BGRA64_LE", 64},
};

GST_START_TEST(test_caps_for_every_colour_mode) {
  const ModeCase* c = &mode_cases[__i__];
  gchar* caps = g_strdup_printf("video/x-raw, format=%s, width=320, height=240", c->format);
  GstHarness* h = start_harness("quorixsrc clock=normal", caps);
  GstBuffer* buffer = pull_buffer(h);

  const GstVideoInfo info = negotiated_info(h);
  fail_unless_equals_string(gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info)), c->format);
  fail_unless_equals_int(GST_VIDEO_INFO_WIDTH(&info), 320);
  fail_unless_equals_int(GST_VIDEO_INFO_HEIGHT(&info), 240);
  /* 24 MHz over 320 x 240 pixels = 76800, already a multiple of 1024 */
  fail_unless_equals_int(GST_VIDEO_INFO_FPS_N(&info) * 76800,
                         GST_VIDEO_INFO_FPS_D(&info) * 24000000);
  fail_unless(gst_buffer_get_size(buffer) >= GST_VIDEO_INFO_SIZE(&info));

  GstElement* src = harness_source(h);
  gint bits = 0;
  g_object_get(src, "color-mode", &bits, NULL);
  fail_unless_equals_int(bits, c->bits);

  /* 10-bit samples span the 16-bit range, in steps of 64; the fourth word is opaque. */
  if (bits == 16 || bits == 64) {
    GstMapInfo map;
    fail_unless(gst_buffer_map(buffer, &map, GST_MAP_READ));
    /* GStreamer's buffer memory is allocated aligned. */
    const guint16* words = (const guint16*)(const void*)map.data;
    const gsize count = GST_VIDEO_INFO_SIZE(&info) / 2;
    guint16 highest = 0;
    for (gsize i = 0; i < count; i++) {
      if (bits == 64 && i % 4 == 3) {
        fail_unless_equals_int(GUINT16_FROM_LE(words[i]), 0xFFFF);
        continue;
      }
      fail_unless_equals_int(GUINT16_FROM_LE(words[i]) % 64, 0);
      highest = MAX(highest, GUINT16_FROM_LE(words[i]));
    }
    fail_unless(highest > 1023);
    gst_buffer_unmap(buffer, &map);
  }
  gst_object_unref(src);
  gst_buffer_unref(buffer);
  gst_harness_teardown(h);
  g_free(caps);
}

GST_END_TEST

/* Without caps downstream: the whole sensor, BGR, at the rate of the pixel clock (the default
 * clock, high); the latency is a frame period. */
GST_START_TEST(test_default_caps_are_the_whole_sensor) {
  GstHarness* h = start_harness("quorixsrc", "video/x-raw");
  GstBuffer* buffer = pull_buffer(h);
  const GstVideoInfo info = negotiated_info(h);
  fail_unless_equals_int(GST_VIDEO_INFO_FORMAT(&info), GST_VIDEO_FORMAT_BGR);
  fail_unless_equals_int(GST_VIDEO_INFO_WIDTH(&info), 1360);
  fail_unless_equals_int(GST_VIDEO_INFO_HEIGHT(&info), 1024);
  /* 40 MHz over 1392640 pixels a frame: 28.7 frames/s */
  fail_unless_equals_int64((gint64)GST_VIDEO_INFO_FPS_N(&info) * 1392640,
                           (gint64)GST_VIDEO_INFO_FPS_D(&info) * 40000000);
  GstQuery* latency = gst_query_new_latency();
  fail_unless(gst_pad_peer_query(h->sinkpad, latency));
  gboolean live = FALSE;
  GstClockTime min_latency = 0;
  gst_query_parse_latency(latency, &live, &min_latency, NULL);
  fail_unless(live);
  fail_unless_equals_uint64(min_latency, gst_util_uint64_scale(GST_SECOND, 1392640, 40000000));
  gst_query_unref(latency);
  gst_buffer_unref(buffer);
  gst_harness_teardown(h);
}

GST_END_TEST

/* Offsets place the window; the largest window left over is the default. */
GST_START_TEST(test_offsets_leave_the_rest_of_the_sensor) {
  GstHarness* h =
      start_harness("quorixsrc offset-x=1000 offset-y=900", "video/x-raw, format=GRAY8");
  GstBuffer* buffer = pull_buffer(h);
  const GstVideoInfo info = negotiated_info(h);
  fail_unless_equals_int(GST_VIDEO_INFO_WIDTH(&info), 360);
  fail_unless_equals_int(GST_VIDEO_INFO_HEIGHT(&info), 124);
  fail_unless_equals_int(gst_buffer_get_size(buffer), 360 * 124);
  gst_buffer_unref(buffer);
  gst_harness_teardown(h);
}
GST_END_TEST

/* ---- Streaming ---- */

GST_START_TEST(test_num_buffers_ends_with_eos) {
  GstHarness* h =
      start_harness("quorixsrc num-buffers=5", "video/x-raw, format=GRAY8, width=320, height=240");
  guint count = 0;
  GstBuffer* buffer = NULL;
  while (gst_harness_pull_until_eos(h, &buffer) && buffer != NULL) {
    count++;
    gst_buffer_unref(buffer);
  }
  fail_unless_equals_int(count, 5);
  gst_harness_teardown(h);
}

GST_END_TEST

/* The raw 8-bit mosaic carries each frame's number in its first four pixels, so every offset can
 * be checked against the frame it came with. */
GST_START_TEST(test_timestamps_rise_and_offsets_are_frame_numbers) {
  fail_unless(QuorixEmu_SetSpeed(2.0) == 1);
  GstHarness* h =
      start_harness("quorixsrc gray-mode=bayer wait-time=0", "video/x-raw, format=GRAY8");
  GstClockTime last_pts = GST_CLOCK_TIME_NONE;
  guint64 last_offset = 0;
  for (guint i = 0; i < 20; i++) {
    GstBuffer* buffer = pull_buffer(h);
    GstMapInfo map;
    fail_unless(gst_buffer_map(buffer, &map, GST_MAP_READ));
    fail_unless_equals_uint64(GST_BUFFER_OFFSET(buffer), le32(map.data));
    gst_buffer_unmap(buffer, &map);
    fail_unless_equals_uint64(GST_BUFFER_OFFSET_END(buffer), GST_BUFFER_OFFSET(buffer) + 1);
    fail_unless(GST_BUFFER_PTS_IS_VALID(buffer));
    fail_unless(GST_BUFFER_DURATION_IS_VALID(buffer));
    if (i > 0) {
      fail_unless(GST_BUFFER_PTS(buffer) > last_pts);
      fail_unless(GST_BUFFER_OFFSET(buffer) > last_offset);
      /* consecutive unless the buffer says frames were lost */
      if (GST_BUFFER_OFFSET(buffer) != last_offset + 1)
        fail_unless(GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT));
    }
    last_pts = GST_BUFFER_PTS(buffer);
    last_offset = GST_BUFFER_OFFSET(buffer);
    gst_buffer_unref(buffer);
  }
  gst_harness_teardown(h);
}

GST_END_TEST

/* In trigger mode each software trigger gives one frame; the caps carry no frame rate. */
GST_START_TEST(test_software_trigger_gives_one_frame_each) {
  GstHarness* h = start_harness("quorixsrc trigger-mode=true",
                                "video/x-raw, format=GRAY8, width=320, height=240");
  GstElement* src = harness_source(h);
  guint frames = 0;
  for (guint attempt = 0; frames < 3 && attempt < 500; attempt++) {
    gboolean triggered = FALSE;
    /* Refused until the element's trigger capture runs. */
    g_signal_emit_by_name(src, "software-trigger", &triggered);
    g_usleep(10000);
    GstBuffer* buffer;
    while ((buffer = gst_harness_try_pull(h)) != NULL) {
      frames++;
      gst_buffer_unref(buffer);
    }
  }
  fail_unless(frames >= 3);
  const GstVideoInfo info = negotiated_info(h);
  fail_unless_equals_int(GST_VIDEO_INFO_FPS_N(&info), 0);
  gst_object_unref(src);
  gst_harness_teardown(h);
}
GST_END_TEST

/* True when a GAP event is among the events the harness received so far. */
static gboolean take_gap_event(GstHarness* h) {
  gboolean gap = FALSE;
  GstEvent* event;
  while ((event = gst_harness_try_pull_event(h)) != NULL) {
    gap |= GST_EVENT_TYPE(event) == GST_EVENT_GAP;
    gst_event_unref(event);
  }
  return gap;
}

typedef enum {
  LOSS_HELD_BUFFERS, /* downstream keeps every buffer of the pool */
  LOSS_SHORT_READ,   /* the camera delivers half a frame; capture goes on */
} LossCase;

GST_START_TEST(test_lost_frames_give_discont_and_gap) {
  const LossCase loss = (LossCase)__i__;
  fail_unless(QuorixEmu_SetSpeed(2.0) == 1);
  GstHarness* h = start_harness("quorixsrc buffers=2 wait-time=0", "video/x-raw, format=GRAY8");
  GstBuffer* first = pull_buffer(h);
  GstBuffer* second = pull_buffer(h);
  fail_if(GST_BUFFER_FLAG_IS_SET(second, GST_BUFFER_FLAG_DISCONT));
  take_gap_event(h);
  const guint64 held_offset = GST_BUFFER_OFFSET(second);

  if (loss == LOSS_HELD_BUFFERS) {
    /* Both buffers held: the camera's next frames find none free. */
    const gint64 sequence = QuorixEmu_GetCounter(0, QUORIX_EMU_COUNTER_LAST_SEQUENCE);
    while (QuorixEmu_GetCounter(0, QUORIX_EMU_COUNTER_LAST_SEQUENCE) < sequence + 4) g_usleep(1000);
  } else {
    fail_unless(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_SHORT_READ, 1) == 1);
  }
  gst_buffer_unref(first);
  gst_buffer_unref(second);

  /* The first buffer after the loss is marked, numbered past the lost frames and preceded by a
   * gap; the statistics name the reason. */
  gboolean gap = FALSE;
  guint64 last_offset = held_offset;
  for (;;) {
    GstBuffer* buffer = pull_buffer(h);
    gap |= take_gap_event(h);
    const gboolean discont = GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    const guint64 offset = GST_BUFFER_OFFSET(buffer);
    gst_buffer_unref(buffer);
    if (discont) {
      fail_unless(offset > last_offset + 1);
      fail_unless(gap);
      break;
    }
    fail_unless_equals_uint64(offset, last_offset + 1);
    fail_unless(offset < held_offset + 50, "no loss seen");
    last_offset = offset;
  }
  GstElement* src = harness_source(h);
  fail_unless(statistic(src, loss == LOSS_HELD_BUFFERS ? "lost-no-buffer" : "lost-failed-read") >=
              1);
  gst_object_unref(src);
  gst_harness_teardown(h);
}

GST_END_TEST

/* ---- Properties ---- */

typedef struct {
  const gchar* name;
  gint value;
  gint tolerance; /* an open camera answers in its own units */
} PropertyCase;

static const PropertyCase property_cases[] = {
    {"clock", 2, 0},
    {"exposure", 20000, 45}, /* one line at 40 MHz is 44.75 us */
    {"gain", 700, 0},
    {"auto-exposure", 0, 0},
    {"brightness", -40, 0},
    {"contrast", 12, 0},
    {"hue", 90, 0},
    {"saturation", -30, 0},
    {"sharpness", 7, 0},
    {"gamma", 150, 0},
    {"white-balance-red", 120, 0},
    {"white-balance-green", 90, 0},
    {"white-balance-blue", 140, 0},
    {"bayer-mode", 1, 0},
    {"gray-mode", 2, 0},
    {"mirror-h", 1, 0},
    {"mirror-v", 1, 0},
    {"wait-time", 3, 0},
    {"frame-delivery", 0, 0},
};

static void check_property_round_trips(GstElement* src) {
  for (gsize i = 0; i < G_N_ELEMENTS(property_cases); i++) {
    const PropertyCase* c = &property_cases[i];
    g_object_set(src, c->name, c->value, NULL);
    gint read = -12345;
    g_object_get(src, c->name, &read, NULL);
    fail_unless(ABS(read - c->value) <= c->tolerance, "%s: set %d, read %d", c->name, c->value,
                read);
  }
}

GST_START_TEST(test_properties_round_trip) {
  /* Stored in the element while no camera is open ... */
  GstElement* src = gst_element_factory_make("quorixsrc", NULL);
  fail_unless(src != NULL);
  check_property_round_trips(src);
  gst_object_unref(src);

  /* ... and read back from the camera while it streams. */
  GstHarness* h = start_harness("quorixsrc", "video/x-raw, format=BGR, width=320, height=240");
  gst_buffer_unref(gst_harness_pull(h));
  src = harness_source(h);
  check_property_round_trips(src);

  /* The element's own properties */
  g_object_set(src, "scale-samples", FALSE, "stats-interval", 250, NULL);
  gboolean scale = TRUE;
  guint interval = 0;
  g_object_get(src, "scale-samples", &scale, "stats-interval", &interval, NULL);
  fail_if(scale);
  fail_unless_equals_int(interval, 250);
  fail_unless(statistic(src, "frames-delivered") >= 1);
  gst_object_unref(src);
  gst_harness_teardown(h);
}

GST_END_TEST

/* Statistics come as element messages while the camera streams. */
GST_START_TEST(test_statistics_messages) {
  GstElement* pipeline = launch(
      "quorixsrc stats-interval=50 ! video/x-raw, format=GRAY8, width=320, height=240 ! fakesink");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstMessage* message = pop_message(pipeline, 10 * GST_SECOND, GST_MESSAGE_ELEMENT);
  const GstStructure* s = gst_message_get_structure(message);
  fail_unless(gst_structure_has_name(s, "quorixsrc-statistics"));
  fail_unless(gst_structure_has_field(s, "lost-no-buffer"));
  gst_message_unref(message);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

GST_END_TEST

/* The camera property picks the instance: the second of two cameras streams, the first stays
 * idle. */
GST_START_TEST(test_camera_property_picks_the_instance) {
  fail_unless(QuorixEmu_Configure(2) == 1);
  fail_unless(QuorixEmu_SetSpeed(20.0) == 1);
  GstHarness* h =
      start_harness("quorixsrc camera=1", "video/x-raw, format=GRAY8, width=320, height=240");
  GstBuffer* buffer = pull_buffer(h);
  fail_unless(QuorixEmu_GetCounter(1, QUORIX_EMU_COUNTER_FRAMES_DELIVERED) >= 1);
  fail_unless_equals_int64(QuorixEmu_GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED), 0);
  gst_buffer_unref(buffer);
  gst_harness_teardown(h);
}
GST_END_TEST

/* ---- Errors and state changes ---- */

GST_START_TEST(test_unplug_posts_error_with_library_text) {
  GstElement* pipeline =
      launch("quorixsrc name=src ! video/x-raw, format=GRAY8, width=320, height=240 ! fakesink");
  fail_unless(gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  /* streaming first */
  while (statistic(src, "frames-queued") == 0) g_usleep(1000);

  fail_unless(QuorixEmu_Plug(0, 0) == 1);
  GstMessage* message = pop_message(pipeline, 10 * GST_SECOND, GST_MESSAGE_ERROR);
  fail_unless(GST_MESSAGE_SRC(message) == GST_OBJECT(src));
  GError* error = NULL;
  gst_message_parse_error(message, &error, NULL);
  fail_unless(error->domain == GST_RESOURCE_ERROR);
  fail_unless(strstr(error->message, QuorixExt_ErrorText(QUORIX_ERR_TRANSFER_STOPPED)) != NULL,
              "message: %s", error->message);
  g_error_free(error);
  gst_message_unref(message);

  fail_unless_equals_int(gst_element_set_state(pipeline, GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
  gst_object_unref(src);
  gst_object_unref(pipeline);
}

GST_END_TEST

GST_START_TEST(test_missing_camera_fails_to_start) {
  GstElement* pipeline = launch("quorixsrc camera=3 ! fakesink");
  fail_unless_equals_int(gst_element_set_state(pipeline, GST_STATE_PLAYING),
                         GST_STATE_CHANGE_FAILURE);
  gst_message_unref(pop_message(pipeline, 0, GST_MESSAGE_ERROR));
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

GST_END_TEST

static guint count_open_files(void) {
  guint count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == NULL) return 0;
  while (readdir(dir) != NULL) count++;
  closedir(dir);
  return count;
}

static void count_buffer(GstElement* sink, GstBuffer* buffer, GstPad* pad, gpointer counter) {
  (void)sink;
  (void)buffer;
  (void)pad;
  g_atomic_int_inc((gint*)counter);
}

/* The quorixsrc of a pipeline with those caps into a fakesink, whose buffers *handed_off counts;
 * the sink comes back in *sink (a reference). */
static GstElement* launch_counted(const gchar* caps, gint* handed_off, GstElement** sink) {
  gchar* description =
      g_strdup_printf("quorixsrc ! %s ! fakesink name=sink signal-handoffs=true", caps);
  GstElement* pipeline = launch(description);
  g_free(description);
  *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  fail_unless(*sink != NULL);
  g_signal_connect(*sink, "handoff", G_CALLBACK(count_buffer), handed_off);
  return pipeline;
}

/* Until the sink has been handed that many buffers in all. */
static void wait_for_buffers(gint* handed_off, gint count) {
  while (g_atomic_int_get(handed_off) < count) g_usleep(500);
}

/* A live pipeline paused and played again goes on with frames taken after the pause, not with
 * those that waited in the pool meanwhile. */
GST_START_TEST(test_pause_and_play_again_streams_fresh_frames) {
  gint handed_off = 0;
  GstElement* sink = NULL;
  GstElement* pipeline =
      launch_counted("video/x-raw, format=GRAY8, width=320, height=240", &handed_off, &sink);
  fail_unless(gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
  wait_for_buffers(&handed_off, 3);
  fail_unless(gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE);
  fail_unless(gst_element_get_state(pipeline, NULL, NULL, 5 * GST_SECOND) !=
              GST_STATE_CHANGE_FAILURE);
  g_usleep(100000);
  const gint64 sequence_at_play = QuorixEmu_GetCounter(0, QUORIX_EMU_COUNTER_LAST_SEQUENCE);
  const gint paused_count = g_atomic_int_get(&handed_off);
  fail_unless(gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
  wait_for_buffers(&handed_off, paused_count + 3);
  GstSample* sample = NULL;
  g_object_get(sink, "last-sample", &sample, NULL);
  fail_unless(sample != NULL);
  fail_unless((gint64)GST_BUFFER_OFFSET(gst_sample_get_buffer(sample)) > sequence_at_play,
              "frame %" G_GUINT64_FORMAT " after %" G_GINT64_FORMAT,
              GST_BUFFER_OFFSET(gst_sample_get_buffer(sample)), sequence_at_play);
  gst_sample_unref(sample);
  fail_unless_equals_int(gst_element_set_state(pipeline, GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
}
GST_END_TEST

/* Every cycle streams at least one frame; nothing may pile up: no device handle, no file, and
 * under AddressSanitizer no memory. */
GST_START_TEST(test_state_cycles_leave_nothing_behind) {
  gint handed_off = 0;
  GstElement* sink = NULL;
  GstElement* pipeline =
      launch_counted("video/x-raw, format=BGR, width=160, height=120", &handed_off, &sink);
  guint files_before = 0;
  for (guint cycle = 0; cycle < 100; cycle++) {
    const gint before = g_atomic_int_get(&handed_off);
    fail_unless(gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
    wait_for_buffers(&handed_off, before + 1);
    fail_unless_equals_int(gst_element_set_state(pipeline, GST_STATE_NULL),
                           GST_STATE_CHANGE_SUCCESS);
    fail_unless_equals_int64(QuorixEmu_GetCounter(0, QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
    if (cycle == 0) files_before = count_open_files();
  }
  fail_unless_equals_int(count_open_files(), files_before);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
}

GST_END_TEST

/* A case of the suite whose every test starts from a fresh camera and settings store. */
static TCase* add_case(Suite* s, const char* name) {
  TCase* tc = tcase_create(name);
  tcase_add_checked_fixture(tc, camera_setup, camera_teardown);
  suite_add_tcase(s, tc);
  return tc;
}

static Suite* quorixsrc_suite(void) {
  Suite* s = suite_create("quorixsrc");
  TCase* caps = add_case(s, "caps");
  tcase_add_loop_test(caps, test_caps_for_every_colour_mode, 0, G_N_ELEMENTS(mode_cases));
  tcase_add_test(caps, test_default_caps_are_the_whole_sensor);
  tcase_add_test(caps, test_offsets_leave_the_rest_of_the_sensor);

  TCase* streaming = add_case(s, "streaming");
  tcase_add_test(streaming, test_num_buffers_ends_with_eos);
  tcase_add_test(streaming, test_timestamps_rise_and_offsets_are_frame_numbers);
  tcase_add_test(streaming, test_software_trigger_gives_one_frame_each);
  tcase_add_loop_test(streaming, test_lost_frames_give_discont_and_gap, LOSS_HELD_BUFFERS,
                      LOSS_SHORT_READ + 1);

  TCase* properties = add_case(s, "properties");
  tcase_add_test(properties, test_properties_round_trip);
  tcase_add_test(properties, test_statistics_messages);

  TCase* lifecycle = add_case(s, "lifecycle");
  tcase_set_timeout(lifecycle, 120);
  tcase_add_test(lifecycle, test_unplug_posts_error_with_library_text);
  tcase_add_test(lifecycle, test_missing_camera_fails_to_start);
  tcase_add_test(lifecycle, test_camera_property_picks_the_instance);
  tcase_add_test(lifecycle, test_pause_and_play_again_streams_fresh_frames);
  tcase_add_test(lifecycle, test_state_cycles_leave_nothing_behind);
  return s;
}

GST_CHECK_MAIN(quorixsrc)
