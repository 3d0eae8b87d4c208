/*
 * Implements the terminal services on POSIX. A stop signal stores its number in g_signal and asks
 * fs to stop, and StopSignalExitCode later maps that number to an exit code. Output to standard
 * output and error goes through WriteAll. ReadHiddenLine turns off echo on /dev/tty, reads up to a
 * newline, then restores the saved settings.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "fs/yield.h"
#include "terminal.h"

namespace cli {
namespace {

// This is 0 until the first SIGINT or SIGTERM arrives. It is volatile sig_atomic_t because the
// handler writes it.
volatile std::sig_atomic_t g_signal = 0;

void OnStopSignal(int signal) {
  g_signal = signal;
  fs::RequestStop();
}

// Retries partial writes and EINTR. A write that returns 0 counts as EIO, so the loop cannot spin
// forever.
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
  // Returns 0 when standard error is no terminal or its size cannot be read.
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
  // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of ending the process.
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

bool ReadHiddenLine(const std::string& prompt, std::string& line, std::string& error) {
  int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) {
    error = "there is no terminal to ask for it";
    return false;
  }
  termios saved{};
  bool echoOff = tcgetattr(tty, &saved) == 0;
  if (echoOff) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // ECHONL still echoes the Enter key, so the cursor leaves the prompt's line.
    quiet.c_lflag |= ECHONL;
    echoOff = tcsetattr(tty, TCSAFLUSH, &quiet) == 0;
  }
  if (!echoOff) {
    close(tty);
    error = "the terminal cannot hide what is typed";
    return false;
  }
  ssize_t ignored = write(tty, prompt.data(), prompt.size());
  (void)ignored;
  line.clear();
  char c = 0;
  bool ended = false;
  // The newline ends the line and is not stored. End of file or a read error leaves ended false.
  while (read(tty, &c, 1) == 1) {
    if (c == '\n') {
      ended = true;
      break;
    }
    line += c;
  }
  c = 0;
  // Restores the saved settings on every path after echo was turned off. TCSAFLUSH drops any
  // unread input.
  tcsetattr(tty, TCSAFLUSH, &saved);
  close(tty);
  if (!ended) error = "the terminal closed before the line ended";
  return ended;
}

}  // namespace cli
