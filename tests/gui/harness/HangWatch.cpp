#include "HangWatch.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace guitest {
namespace {

using Clock = std::chrono::steady_clock;

// Watches the test that is running from a thread of its own. A window test that hangs (a
// yield that never ends, a wait for the X server) would otherwise be cut off by the test
// runner with nothing to show where it stood; here, once a single test has run for far longer
// than any should, every thread's stack goes to stderr, once, and the test goes on.
class Watch : public ::testing::EmptyTestEventListener {
 public:
  explicit Watch(int seconds) : m_limit(std::chrono::seconds(seconds)) {
    // The stack reader is a child of ours: a kernel that lets only parents trace their
    // children (Yama) must be told it may read us.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    m_thread = std::thread([this] { Run(); });
  }
  ~Watch() override {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    std::lock_guard<std::mutex> l(m_lock);
    m_name = std::string(test.test_suite_name()) + "." + test.name();
    m_started = Clock::now();
    m_running = true;
    m_told = false;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> l(m_lock);
    m_running = false;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> l(m_lock);
    while (!m_stop) {
      m_changed.wait_for(l, std::chrono::seconds(1));
      if (m_stop || !m_running || m_told || Clock::now() - m_started < m_limit) continue;
      m_told = true;
      const std::string name = m_name;
      l.unlock();
      Tell(name);
      l.lock();
    }
  }

  void Tell(const std::string& name) const {
    std::fprintf(stderr, "\n*** %s has run for %lld s: the stacks of its threads follow\n", name.c_str(),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count()));
    std::fflush(stderr);
    const std::string pid = std::to_string(getpid());
    // eu-stack where it is installed, gdb otherwise; both write to the inherited stderr.
    const std::string command = "if command -v eu-stack >/dev/null; then eu-stack -i -s -p " + pid +
                                "; elif command -v gdb >/dev/null; then gdb -batch -p " + pid +
                                " -ex 'thread apply all bt'; else echo 'no stack reader installed'; fi 1>&2 2>/dev/null";
    // Its status says only whether every frame could be named.
    [[maybe_unused]] const int status = std::system(command.c_str());
    std::fprintf(stderr, "*** end of the stacks of %s\n", name.c_str());
    std::fflush(stderr);
  }

  const Clock::duration m_limit;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::thread m_thread;
  std::string m_name;
  Clock::time_point m_started;
  bool m_running = false;
  bool m_told = false;
  bool m_stop = false;
};

}  // namespace

void WatchForHangs() {
  int seconds = 120;
  if (const char* s = std::getenv("VRX_TEST_HANG_SECONDS")) seconds = std::max(1, std::atoi(s));
  // Owned by gtest's listener list from here on.
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watch(seconds));
}

}  // namespace guitest
