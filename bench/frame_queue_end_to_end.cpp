// The frame queue against the classic path, end to end through the public API on the camera of
// quorix_end_to_end (40 MHz, full frame, 24 bits, every image step, every frame in order).
// The two paths run in turns (classic, queue, classic, queue ...) in one process, so both see the
// same machine; the figures are summed per path:
//
//   classic: Quorix_CallBackPreview copies each frame into one buffer and posts a message;
//   queue:   frames go into the buffers the consumer queued; a consumer thread holds each frame
//            for the given time (several at once) and checks, before it gives a buffer back,
//            that its bytes did not change meanwhile.
//
//   quorix_frame_queue_end_to_end [camera seconds per path, default 60] [rounds, default 4]
//                                 [buffers, default 8] [hold ms, default 100]
//
// Prints, per path, the frames the camera delivered, those handed over and those lost by reason,
// and the process's CPU time per handed-over frame (the emulated camera's rendering included),
// then the ratio queue / classic.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "end_to_end_camera.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PathTotals {
  uint64_t delivered = 0;
  uint64_t handed_over = 0;
  uint64_t lost_no_buffer = 0;
  uint64_t lost_overwritten = 0;
  uint64_t lost_failed_read = 0;
  uint64_t changed_while_held = 0;
  double cpu_seconds = 0;

  void Add(const QuorixExtStreamStatistics& s) {
    delivered += s.frames_delivered;
    lost_no_buffer += s.lost_no_buffer;
    lost_overwritten += s.lost_overwritten;
    lost_failed_read += s.lost_failed_read;
  }
  double CpuPerFrameMs() const {
    return handed_over > 0 ? 1000.0 * cpu_seconds / static_cast<double>(handed_over) : 0.0;
  }
};

QuorixExtStreamStatistics Statistics(QuorixHandle camera) {
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  QuorixExt_GetStreamStatistics(camera, &s);
  return s;
}

double ProcessCpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// A sparse fingerprint of a buffer: enough to see a frame written over a held one, cheap enough
// not to weigh on the CPU figures.
uint64_t Fingerprint(const uint8_t* bytes, int64_t size) {
  uint64_t h = 1469598103934665603ull;
  for (int64_t i = 0; i < size; i += 4093) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

void RunClassic(QuorixHandle camera, QuorixWindow window, double seconds, PathTotals& totals) {
  std::vector<uint8_t> buffer(static_cast<size_t>(QuorixExt_GetBufferSize(camera, 0, nullptr)));
  const double cpu_start = ProcessCpuSeconds();
  Quorix_CallBackPreview(camera, window, buffer.data(), static_cast<int32_t>(buffer.size()), 0);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  QuorixMessage message;
  while (Clock::now() < end) {
    if (QuorixLinux_GetMessage(window, &message, 100) == 1 && message.message == QUORIX_MSG_FRAME &&
        message.wparam != 0) {
      ++totals.handed_over;
    }
  }
  const QuorixExtStreamStatistics s = Statistics(camera);
  Quorix_StopPreview(camera);
  while (QuorixLinux_GetMessage(window, &message, 0) == 1) {
  }
  totals.cpu_seconds += ProcessCpuSeconds() - cpu_start;
  totals.Add(s);
}

struct HeldFrame {
  QuorixExtFrame frame;
  uint64_t fingerprint;
  Clock::time_point until;
};

void RunQueue(QuorixHandle camera, double seconds, int32_t buffers, int32_t hold_ms,
              PathTotals& totals) {
  const int64_t size = QuorixExt_GetBufferSize(camera, 1, nullptr);
  std::vector<std::vector<uint8_t>> memory(static_cast<size_t>(buffers),
                                           std::vector<uint8_t>(static_cast<size_t>(size)));
  QuorixExt_SetFrameQueue(camera, QUORIX_EXT_QUEUE_TOP_DOWN);
  for (auto& buffer : memory) QuorixExt_QueueBuffer(camera, buffer.data(), size);
  const double cpu_start = ProcessCpuSeconds();
  Quorix_StartPreview(camera);
  // The consumer: takes frames as they come and gives each back `hold_ms` after it came.
  std::thread consumer([&] {
    std::deque<HeldFrame> held;
    const auto give_back = [&](bool all) {
      while (!held.empty() && (all || held.front().until <= Clock::now())) {
        const HeldFrame& h = held.front();
        const auto* bytes = static_cast<const uint8_t*>(h.frame.buffer);
        if (Fingerprint(bytes, size) != h.fingerprint) ++totals.changed_while_held;
        QuorixExt_QueueBuffer(camera, h.frame.buffer, h.frame.buffer_size);
        held.pop_front();
      }
    };
    for (;;) {
      int32_t wait_ms = 200;
      if (!held.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().until -
                                                                                Clock::now());
        wait_ms = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(200, left.count())));
      }
      QuorixExtFrame frame{};
      frame.size = sizeof frame;
      const int32_t status = QuorixExt_WaitFrame(camera, wait_ms, &frame);
      if (status == QUORIX_EXT_OK) {
        ++totals.handed_over;
        held.push_back({frame, Fingerprint(static_cast<const uint8_t*>(frame.buffer), size),
                        Clock::now() + std::chrono::milliseconds(hold_ms)});
      } else if (status != QUORIX_EXT_ERR_TIMEOUT && frame.buffer == nullptr) {
        break;  // capture stopped and every buffer is back
      }
      give_back(false);
    }
    give_back(true);
  });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  Quorix_StopPreview(camera);
  consumer.join();
  totals.cpu_seconds += ProcessCpuSeconds() - cpu_start;
  totals.Add(Statistics(camera));
  QuorixExt_FlushFrameQueue(camera);
  QuorixExt_SetFrameQueue(camera, QUORIX_EXT_QUEUE_OFF);
}

void Print(const char* name, const PathTotals& t) {
  std::printf(
      "%-8s delivered %llu, handed over %llu, lost %llu (no free buffer %llu, overwritten %llu, "
      "failed read %llu), held buffers changed %llu, CPU %.2f ms per frame\n",
      name, static_cast<unsigned long long>(t.delivered),
      static_cast<unsigned long long>(t.handed_over),
      static_cast<unsigned long long>(t.lost_no_buffer + t.lost_overwritten + t.lost_failed_read),
      static_cast<unsigned long long>(t.lost_no_buffer),
      static_cast<unsigned long long>(t.lost_overwritten),
      static_cast<unsigned long long>(t.lost_failed_read),
      static_cast<unsigned long long>(t.changed_while_held), t.CpuPerFrameMs());
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 4;
  const int buffers = argc > 3 ? std::atoi(argv[3]) : 8;
  const int hold_ms = argc > 4 ? std::atoi(argv[4]) : 100;
  if (!(seconds > 0) || seconds > 3600 || rounds < 1 || rounds > 100 || buffers < 1 ||
      buffers > 64 || hold_ms < 0 || hold_ms > 10000) {
    std::fprintf(stderr,
                 "usage: %s [camera seconds per path, 0 to 3600] [rounds, 1 to 100] "
                 "[buffers, 1 to 64] [hold ms, 0 to 10000]\n",
                 argv[0]);
    return 2;
  }
  QuorixWindow window = QuorixLinux_CreateWindow();
  int result = 1;
  {
    quorix_bench::EndToEndCamera opened(nullptr, 1.0);
    const QuorixHandle camera = opened.handle();
    if (camera == 0) {
      std::fprintf(stderr, "no camera\n");
    } else {
      QuorixExt_SetFrameDelivery(camera, QUORIX_EXT_DELIVER_EVERY_FRAME);
      PathTotals classic, queue;
      const double part = seconds / rounds;
      for (int round = 0; round < rounds; ++round) {
        RunClassic(camera, window, part, classic);
        RunQueue(camera, part, buffers, hold_ms, queue);
      }
      std::printf(
          "%d rounds of %.1f s camera time per path; queue: %d buffers, each frame held %d ms\n",
          rounds, part, buffers, hold_ms);
      Print("classic", classic);
      Print("queue", queue);
      std::printf(
          "CPU per frame, queue / classic: %.3f\n",
          classic.CpuPerFrameMs() > 0 ? queue.CpuPerFrameMs() / classic.CpuPerFrameMs() : 0.0);
      result = queue.handed_over > 0 && queue.changed_while_held == 0 ? 0 : 1;
    }
  }
  QuorixLinux_DestroyWindow(window);
  return result;
}
