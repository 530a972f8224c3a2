// Second process of the camera-claim tests: starts streaming emulated instance 0 when the test
// says go, tells what happened, and stops when told (claim_handshake.h).
//   claim_racer FOLDER NAME ROUNDS WINDOW   (WINDOW 1: with a notification window, 0: without)
// Exit 0 after all rounds; 2 on bad arguments or a failed set-up; 3 when the test went silent.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "claim_handshake.h"
#include "message_window.h"

namespace handshake = quorix::test::claim_handshake;

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string folder = argv[1];
  const std::string name = argv[2];
  const int rounds = std::atoi(argv[3]);
  const bool with_window = std::atoi(argv[4]) != 0;
  quorix::test::MessageWindow window;
  if (QuorixEmu_Configure(1) != 1 || QuorixEmu_SetSpeed(20.0) != 1) {
    std::fprintf(stderr, "claim_racer %s: the emulated camera could not be configured\n",
                 name.c_str());
    return 2;
  }
  const QuorixHandle camera = Quorix_Initialize(with_window ? window.handle() : nullptr);
  if (camera == 0) {
    std::fprintf(stderr, "claim_racer %s: Quorix_Initialize failed\n", name.c_str());
    return 2;
  }
  Quorix_SetColorMode(camera, 8);
  Quorix_SetWaitTime(camera, 0);
  Quorix_SetHalfClock(camera, 0);
  while (Quorix_GetLastError(camera) != 0) {
  }
  int status = 0;
  for (int round = 0; round < rounds && status == 0; ++round) {
    if (!handshake::WaitFor(handshake::RoundFile(folder, "go", round))) {
      std::fprintf(stderr, "claim_racer %s: no go for round %d\n", name.c_str(), round);
      status = 3;
      break;
    }
    const int32_t started = Quorix_StartPreview(camera);
    std::string result = std::to_string(started);
    for (int32_t error = Quorix_GetLastError(camera); error != 0;
         error = Quorix_GetLastError(camera)) {
      result += ' ';
      result += std::to_string(error);
    }
    handshake::Write(handshake::RoundFile(folder, "result", round, name), result);
    if (!handshake::WaitFor(handshake::RoundFile(folder, "stop", round))) {
      std::fprintf(stderr, "claim_racer %s: no stop for round %d\n", name.c_str(), round);
      status = 3;
    }
    if (started == 1) Quorix_StopPreview(camera);
    // What the capture met (a frame late on a busy machine) is no part of the next round.
    while (Quorix_GetLastError(camera) != 0) {
    }
    handshake::Write(handshake::RoundFile(folder, "stopped", round, name), "");
  }
  Quorix_Release(camera);
  return status;
}
