#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "fs/yield.h"
#include "terminal.h"

namespace cli {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void OnStopSignal(int signal) {
  g_signal = signal;
  fs::RequestStop();
}

bool WriteAll(int fd, const std::string& text, int& failure) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int TerminalColumns() {
  winsize size{};
  if (isatty(STDERR_FILENO) != 1 || ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The handler is spent after one signal: a second Ctrl+C ends the process.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int StopSignalExitCode() {
  if (g_signal == SIGINT) return kExitInterrupted;
  if (g_signal == SIGTERM) return kExitTerminated;
  return 0;
}

bool WriteStandardOutput(const std::string& text, std::string& error) {
  int failure = 0;
  if (WriteAll(STDOUT_FILENO, text, failure)) return true;
  error = std::strerror(failure);
  return false;
}

void WriteStandardError(const std::string& text) {
  int failure = 0;
  WriteAll(STDERR_FILENO, text, failure);
}

}  // namespace cli
