// The error box's share of the outside requests: a request that comes while the box is up ends
// the box's process and reaches the program once the box has gone; one heard just before the box
// keeps it from opening, though its thread has not passed it on yet.
#include "ChildCheck.h"
#include "os/ErrorBoxSignals.h"
#include "os/OutsideRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> passingOn{false};

// The program's requestEnd: it notes the request and is then slow to pass it on, as a thread
// that a busy machine has not scheduled yet.
void SlowToPassOn() {
    passingOn = true;
    std::this_thread::sleep_for(1h);
}

std::atomic<bool> requested{false};
void NoteRequest() { requested = true; }

bool Within(std::chrono::seconds limit, const std::function<bool()>& done) {
    for (const auto end = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ErrorBoxSignalsTest : public testing::TestWithParam<int> {};

// Each check runs in a child: the signal handling it sets up is the process's for good.
TEST_P(ErrorBoxSignalsTest, RequestHeardJustBeforeTheBoxKeepsItShut) {
    const int signal = GetParam();
    EXPECT_EQ(InChild([signal]() -> std::string {
                  EndOnOutsideRequests(SlowToPassOn);
                  raise(signal);
                  if (!Within(10s, [] { return passingOn.load(); })) return "the request never reached requestEnd";
                  const ErrorBoxSignals box;
                  return box.Arrived() ? "" : "the box would open for a program asked to end";
              }),
              "");
}

TEST_P(ErrorBoxSignalsTest, RequestWithTheBoxUpEndsItsProcessAndThenReachesTheProgram) {
    const int signal = GetParam();
    EXPECT_EQ(InChild([signal]() -> std::string {
                  EndOnOutsideRequests(NoteRequest);
                  {
                      const ErrorBoxSignals box;
                      if (box.Arrived()) return "a request before any came";
                      const pid_t boxProcess = fork();  // as SDL shows the box on X11
                      if (boxProcess == 0) {
                          for (;;) pause();
                      }
                      raise(signal);
                      if (!Within(10s, [boxProcess] { return waitpid(boxProcess, nullptr, WNOHANG) == boxProcess; })) {
                          kill(boxProcess, SIGKILL);
                          return "the box's process outlived the request";
                      }
                      if (!box.Arrived()) return "the request was not noted";
                      if (requested) return "the request reached the program before the box went";
                  }
                  return Within(10s, [] { return requested.load(); }) ? "" : "the request never reached the program";
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ErrorBoxSignalsTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
