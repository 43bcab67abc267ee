// The real vrx as a desktop or a terminal starts it: its options answered on the terminal
// without a window, and SIGTERM ending it while a modal dialog is open.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode = -1;
  std::string out, err;
};

// Reads both pipes until the program closes them; a minute is a hang guard, not a pace.
bool Drain(int outFd, int errFd, Result& r) {
  bool outOpen = true, errOpen = true;
  char buf[4096];
  while (outOpen || errOpen) {
    pollfd p[2] = {{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}};
    if (poll(p, 2, 60000) <= 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  return true;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, bool display, int* outFd, int* errFd) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (!display) unsetenv("DISPLAY");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  *outFd = out[0];
  *errFd = err[0];
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The X id of a shown window of that exact name, waited for up to a minute; empty when none
// came. A search may fail although the window is up: xdotool quits on an X error when another
// window (the splash closing) goes while it looks, so it is asked again.
std::string WaitForWindow(const std::string& name) {
  const std::string command = "xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string id;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[64];
      if (fgets(buf, sizeof buf, p)) id = buf;
      if (pclose(p) != 0) id.clear();
    }
    id.erase(std::remove_if(id.begin(), id.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }),
             id.end());
    if (!id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

// The program ends within a minute (a hang guard); its exit code, or -1 when it did not end.
int WaitForEnd(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  Wait(pid);
  return -1;
}

// Ends a started program that a failed test leaves running.
struct Reaper {
  pid_t pid;
  ~Reaper() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// What is on the screen and whether the program still runs, for a failure message.
std::string Situation(pid_t pid) {
  std::string names;
  if (FILE* p = popen("xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null", "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) names += buf;
    pclose(p);
  }
  const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
  return std::string(running ? "running" : "ended") + "; windows:\n" + names;
}

Result RunVrx(const std::vector<std::string>& args) {
  Result r;
  int out = -1, err = -1;
  const pid_t pid = Spawn(VRX_PATH, args, /*display=*/false, &out, &err);
  EXPECT_GT(pid, 0);
  if (pid <= 0) return r;
  EXPECT_TRUE(Drain(out, err, r)) << "vrx did not end";
  close(out);
  close(err);
  r.exitCode = Wait(pid);
  return r;
}

// A copy of the program in the test's own folder: the settings file goes beside it.
class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vrx-signal-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    program = (dir / "vrx").string();
    fs::copy_file(VRX_PATH, program);
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string program;
};

}  // namespace

TEST(CommandLine, AnsweredOnTheTerminalWithoutADisplay) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* stdoutStart;  // nullptr: stdout stays empty
    const char* stderrPart;   // nullptr: stderr stays empty
  } cases[] = {
      {{"--help"}, 0, "Usage: vrx [OPTION]... [FILE.kdl]\n", nullptr},
      {{"-h"}, 0, "Usage: vrx ", nullptr},
      {{"file.kdl", "--help"}, 0, "Usage: vrx ", nullptr},
      {{"--version"}, 0, "vrx 4.5\n", nullptr},
      {{"-V"}, 0, "vrx 4.5\n", nullptr},
      {{"--frobnicate"}, 2, nullptr, "vrx: unrecognized option '--frobnicate'\nTry 'vrx --help'"},
      {{"-q"}, 2, nullptr, "vrx: invalid option -- 'q'\n"},
      {{"one.kdl", "two.kdl"}, 2, nullptr, "extra operand 'two.kdl'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Result r = RunVrx(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.stdoutStart) {
      EXPECT_EQ(r.out.rfind(c.stdoutStart, 0), 0u) << r.out;
    } else {
      EXPECT_EQ(r.out, "");
    }
    if (c.stderrPart) {
      EXPECT_NE(r.err.find(c.stderrPart), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// A file that cannot be opened gets the modal error box; SIGTERM ends the program all the
// same, as an orderly close that writes the settings file.
TEST_F(SignalTest, SigtermEndsTheProgramWhileAModalMessageIsOpen) {
  int out = -1, err = -1;
  const pid_t pid = Spawn(program, {(dir / "missing.kdl").string()}, /*display=*/true, &out, &err);
  ASSERT_GT(pid, 0);
  Reaper reaper{pid};
  close(out);
  close(err);
  ASSERT_FALSE(WaitForWindow("Fehler").empty()) << "no error box: " << Situation(pid);
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForEnd(pid), 0);
  EXPECT_TRUE(fs::exists(dir / "vrxv43.ini")) << "the settings were not saved";
}

// The same with a dialog of the toolkit's own (the open dialog, Ctrl+O).
TEST_F(SignalTest, SigtermEndsTheProgramWhileTheOpenDialogIsUp) {
  std::ofstream(dir / "vrxv43.ini") << "1\n98\n0\n0\n";  // no tips window to take the keys
  int out = -1, err = -1;
  const pid_t pid = Spawn(program, {}, /*display=*/true, &out, &err);
  ASSERT_GT(pid, 0);
  Reaper reaper{pid};
  close(out);
  close(err);
  const std::string main_window = WaitForWindow("Unbennant");
  ASSERT_FALSE(main_window.empty()) << Situation(pid);
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + main_window + " key ctrl+o").c_str()), 0);
  ASSERT_FALSE(WaitForWindow("KDL VRX-Vorgang .*").empty()) << "no open dialog: " << Situation(pid);
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForEnd(pid), 0);
}
