// Camera claims: a camera object that streams holds its instance, with or without a notification
// window, against other camera objects of its process and, in a shared claim scope, of other
// processes; of several that start at the same moment exactly one streams.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "claim_handshake.h"
#include "helper_program.h"
#include "message_window.h"
#include "scoped_environment.h"
#include "scratch_folder.h"
#include "scratch_settings.h"

namespace quorix::test {
namespace {

// What a refused start leaves in the history, newest first: preparation failed because the
// instance is in use.
const std::vector<int32_t> kRefusedAsHeld = {QUORIX_ERR_NOT_READY, QUORIX_ERR_NOT_PRESENT};

std::vector<int32_t> TakeErrors(QuorixHandle camera) {
  std::vector<int32_t> errors;
  for (int32_t e = Quorix_GetLastError(camera); e != 0; e = Quorix_GetLastError(camera)) {
    errors.push_back(e);
  }
  return errors;
}

class CameraClaims : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QuorixEmu_Configure(1), 1);
    ASSERT_EQ(QuorixEmu_SetSpeed(20.0), 1);
  }

  // A camera on instance 0 with or without a notification window, in a fast video format.
  QuorixHandle MakeCamera(bool with_window) {
    windows_.emplace_back(std::make_unique<MessageWindow>());
    const QuorixHandle camera =
        Quorix_Initialize(with_window ? windows_.back()->handle() : nullptr);
    EXPECT_NE(camera, 0);
    Quorix_SetColorMode(camera, 8);
    Quorix_SetWaitTime(camera, 0);
    Quorix_SetHalfClock(camera, 0);
    TakeErrors(camera);
    cameras_.push_back(camera);
    return camera;
  }

  void TearDown() override {
    for (QuorixHandle camera : cameras_) Quorix_Release(camera);
  }

  ScratchSettings store_;
  std::vector<std::unique_ptr<MessageWindow>> windows_;
  std::vector<QuorixHandle> cameras_;
};

struct WindowPair {
  bool first, second;
};

class CameraClaimsByWindow : public CameraClaims, public testing::WithParamInterface<WindowPair> {};

TEST_P(CameraClaimsByWindow, AStreamingCameraHoldsItsInstanceUntilItStopsOrIsReleased) {
  const QuorixHandle first = MakeCamera(GetParam().first);
  const QuorixHandle second = MakeCamera(GetParam().second);
  ASSERT_EQ(Quorix_StartPreview(first), 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(Quorix_StartPreview(second), 0);
    EXPECT_EQ(TakeErrors(second), kRefusedAsHeld);
  }
  ASSERT_EQ(Quorix_StopPreview(first), 1);
  ASSERT_EQ(Quorix_StartPreview(second), 1);
  EXPECT_EQ(Quorix_StartPreview(first), 0);
  EXPECT_EQ(TakeErrors(first), kRefusedAsHeld);
  // Releasing a streaming camera frees its instance too.
  ASSERT_EQ(Quorix_Release(second), 1);
  cameras_.pop_back();
  EXPECT_EQ(Quorix_StartPreview(first), 1);
  EXPECT_EQ(TakeErrors(first), std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(NotificationWindows, CameraClaimsByWindow,
                         testing::Values(WindowPair{false, false}, WindowPair{false, true},
                                         WindowPair{true, false}, WindowPair{true, true}),
                         [](const testing::TestParamInfo<WindowPair>& pair) {
                           return std::string(pair.param.first ? "Window" : "Null") + "Then" +
                                  (pair.param.second ? "Window" : "Null");
                         });

// Lets waiting threads go at once. (std::latch can miss its wake-up in the Windows build's C++
// library, whose atomic waits have no futex to stand on, and hang the test.)
class StartGate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Tallies the rounds of a race: in each, exactly one start succeeds and the others are refused
// as if the instance were held.
void ExpectOneWinner(int round, const std::vector<std::pair<int32_t, std::vector<int32_t>>>& starts,
                     size_t& winner) {
  SCOPED_TRACE("round " + std::to_string(round));
  size_t winners = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    if (starts[i].first == 1) {
      ++winners;
      winner = i;
      EXPECT_EQ(starts[i].second, std::vector<int32_t>{});
    } else {
      EXPECT_EQ(starts[i].first, 0);
      EXPECT_EQ(starts[i].second, kRefusedAsHeld);
    }
  }
  EXPECT_EQ(winners, 1u);
}

TEST_F(CameraClaims, OfTwoCamerasOfOneProcessStartingAtOnceExactlyOneStreams) {
  constexpr int kRounds = 60;
  for (bool with_windows : {false, true}) {
    SCOPED_TRACE(with_windows ? "with windows" : "without windows");
    const std::array<QuorixHandle, 2> cameras = {MakeCamera(with_windows),
                                                 MakeCamera(with_windows)};
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
      std::vector<std::pair<int32_t, std::vector<int32_t>>> starts(cameras.size());
      StartGate go;
      std::vector<std::thread> threads;
      for (size_t i = 0; i < cameras.size(); ++i) {
        threads.emplace_back([&, i] {
          go.Wait();
          starts[i].first = Quorix_StartPreview(cameras[i]);
          starts[i].second = TakeErrors(cameras[i]);
        });
      }
      go.Open();
      for (std::thread& thread : threads) thread.join();
      size_t winner = 0;
      ExpectOneWinner(round, starts, winner);
      ASSERT_EQ(Quorix_StopPreview(cameras[winner]), 1);
      // What its capture met (a frame late on a busy machine) is no part of the next round.
      TakeErrors(cameras[winner]);
    }
  }
}

// Runs claim_racer processes in one claim scope, each with its own camera of instance 0.
class ProcessRace {
 public:
  explicit ProcessRace(bool with_windows, int rounds) : rounds_(rounds) {
    for (const char* name : {"a", "b"}) {
      std::vector<std::string> arguments{folder_.root().string(), name, std::to_string(rounds),
                                         with_windows ? "1" : "0"};
      names_.push_back(name);
      racers_.emplace_back([arguments, &status = statuses_[names_.size() - 1]] {
        status = RunHelperProgram("claim_racer", arguments);
      });
    }
  }
  ~ProcessRace() {
    // Whatever happened, let the racers run out rather than wait for them forever.
    for (int round = 0; round < rounds_; ++round) {
      claim_handshake::Write(claim_handshake::RoundFile(Folder(), "go", round), "");
      claim_handshake::Write(claim_handshake::RoundFile(Folder(), "stop", round), "");
    }
    for (std::thread& racer : racers_) racer.join();
  }

  std::string Folder() const { return folder_.root().string(); }
  const std::vector<std::string>& names() const { return names_; }
  int status(size_t i) const { return statuses_[i]; }
  // For a racer that did not answer: whether it is still running, or how it ended.
  std::string Describe(size_t i) const {
    const int status = statuses_[i];
    return status == kRunning ? "still running" : "ended with status " + std::to_string(status);
  }
  void Join() {
    for (std::thread& racer : racers_) racer.join();
    racers_.clear();
  }

 private:
  int rounds_;
  ScratchFolder folder_;
  std::vector<std::string> names_;
  static constexpr int kRunning = -1;
  std::array<std::atomic<int>, 2> statuses_ = {kRunning, kRunning};
  std::vector<std::thread> racers_;
};

std::pair<int32_t, std::vector<int32_t>> ParseResult(const std::string& text) {
  std::istringstream in(text);
  std::pair<int32_t, std::vector<int32_t>> result{-1, {}};
  in >> result.first;
  for (int32_t error = 0; in >> error;) result.second.push_back(error);
  return result;
}

// A claim scope of this test alone, removed afterwards (on Linux its section outlives the
// processes).
class ScratchClaimScope {
 public:
  ScratchClaimScope() : environment_("QUORIX_EMU_CLAIM_SCOPE", name_) {}
  ~ScratchClaimScope() {
#if !defined(_WIN32)
    std::error_code ignored;
    std::filesystem::remove("/dev/shm/QuorixEmu." + name_ + ".VELMAT_USBCAMERA", ignored);
#endif
  }

 private:
  static std::string UniqueName() {
    std::random_device random;
    return "claims-" + std::to_string(random()) + "-" + std::to_string(random());
  }
  std::string name_ = UniqueName();
  ScopedEnvironment environment_;
};

TEST_F(CameraClaims, OfTwoProcessesStartingAtOnceInOneScopeExactlyOneStreams) {
  constexpr int kRounds = 40;
  ScratchClaimScope scope;
  for (bool with_windows : {false, true}) {
    SCOPED_TRACE(with_windows ? "with windows" : "without windows");
    ProcessRace race(with_windows, kRounds);
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
      claim_handshake::Write(claim_handshake::RoundFile(race.Folder(), "go", round), "");
      std::vector<std::pair<int32_t, std::vector<int32_t>>> starts;
      for (const std::string& name : race.names()) {
        const auto text = claim_handshake::WaitFor(
            claim_handshake::RoundFile(race.Folder(), "result", round, name));
        ASSERT_TRUE(text.has_value()) << "racer " << name << " did not answer in round " << round
                                      << ": " << race.Describe(starts.size());
        starts.push_back(ParseResult(*text));
      }
      size_t winner = 0;
      ExpectOneWinner(round, starts, winner);
      claim_handshake::Write(claim_handshake::RoundFile(race.Folder(), "stop", round), "");
      for (size_t i = 0; i < race.names().size(); ++i) {
        ASSERT_TRUE(claim_handshake::WaitFor(
            claim_handshake::RoundFile(race.Folder(), "stopped", round, race.names()[i])))
            << "racer " << race.names()[i] << " did not stop in round " << round << ": "
            << race.Describe(i);
      }
    }
    if (HasFailure()) return;
    race.Join();
    EXPECT_EQ(race.status(0), 0);
    EXPECT_EQ(race.status(1), 0);
  }
}

}  // namespace
}  // namespace quorix::test
