// Running programs from the tests on POSIX systems: posix_spawn, output
// through temporary files, signals for interrupts.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace testing_support {
namespace {

// Reads until end of file or an error, then closes the descriptor, so each descriptor can be read
// this way only once.
std::string Slurp(int fd) {
  std::string out;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fd);
  return out;
}

// The pointers point into argv's strings, so argv must outlive the table; the null entry ends the
// list, as the spawn calls require.
std::vector<char*> ArgumentTable(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

CommandResult Run(const std::vector<std::string>& argv, const std::string& workingFolder) {
  // Output goes to temporary files, so that a chatty command cannot block on
  // a full pipe.
  char outName[] = "/tmp/orlanvey-out-XXXXXX";
  char errName[] = "/tmp/orlanvey-err-XXXXXX";
  // mkstemp fills in the XXXXXX in place and opens the file, so the arrays hold the real names for
  // unlink below.
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // An empty folder keeps the test's own working directory for the child.
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  std::vector<char*> args = ArgumentTable(argv);
  CommandResult result;
  pid_t pid;
  // posix_spawnp searches PATH for args[0], unlike the posix_spawn calls below, which need a path.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as 128 plus its number, as shells do; a failed spawn leaves
    // exitCode at CommandResult's default.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child wrote through the same open files, so rewinding the test's descriptors reads back
  // everything it wrote.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  result.out = Slurp(outFd);
  result.err = Slurp(errFd);
  unlink(outName);
  unlink(errName);
  return result;
}

// Tools start like any other program here, and ToolPath gives paths back unchanged.
CommandResult RunTool(const std::vector<std::string>& argv) { return Run(argv); }

std::string ToolPath(const std::string& path) { return path; }

std::string WhyNoStopSignals() { return std::string(); }
std::string WhyNoFullDevice() { return std::string(); }
std::string WhyNoPseudoTerminal() { return std::string(); }

StoppedRun RunStoppedAfterFirstLine(const std::vector<std::string>& argv, StopSignal signal,
                                    const stdfs::path& errFile) {
  StoppedRun run;
  int outPipe[2];
  if (pipe(outPipe) != 0) return run;
  // Standard error goes to errFile so the caller can read what the program wrote while it stopped.
  int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  // The child gets no copy of the read end, so the test holds the only one.
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  std::vector<char*> args = ArgumentTable(argv);
  pid_t pid;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The test's write end is closed so that read sees end of file once the child exits, instead of
  // blocking.
  close(outPipe[1]);
  close(errFd);
  if (spawned == 0) {
    char c;
    while (read(outPipe[0], &c, 1) == 1 && c != '\n') run.firstLine += c;
    // The signal goes only after the first line, so the program has started its work when it is
    // stopped.
    kill(pid, signal == StopSignal::kInterrupt ? SIGINT : SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(outPipe[0]);
  return run;
}

CommandResult RunWithFailingOutput(const std::vector<std::string>& argv, FailingOutput output) {
  int outFd = -1;
  // Writes to /dev/full fail for lack of space; the other case is a pipe whose read end is closed,
  // so writes fail as a broken pipe.
  if (output == FailingOutput::kFullDevice) {
    outFd = open("/dev/full", O_WRONLY);
  } else {
    int pipeFds[2];
    if (pipe(pipeFds) == 0) {
      close(pipeFds[0]);  // nobody reads: the pipe is closed
      outFd = pipeFds[1];
    }
  }
  char errName[] = "/tmp/orlanvey-err-XXXXXX";
  int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  std::vector<char*> args = ArgumentTable(argv);
  CommandResult result;
  pid_t pid;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    // Closed right after spawning so that the child holds the only copy; the close below covers a
    // failed spawn.
    close(outFd);
    outFd = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (outFd >= 0) close(outFd);
  posix_spawn_file_actions_destroy(&actions);
  lseek(errFd, 0, SEEK_SET);
  result.err = Slurp(errFd);
  unlink(errName);
  return result;
}

bool RunsPrivileged() { return geteuid() == 0; }

// Runs body in a forked child, dropping to kNobody first when run as root, and passes body's
// string back through a pipe; exit code 2 means privileges could not be dropped, 3 that the write
// failed.
CommandResult RunAsUnprivileged(const std::function<std::string()>& body) {
  CommandResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    // setgroups needs root, so it comes first, and setgid goes before setuid because after setuid
    // the group can no longer be changed.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    std::string out = body();
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = write(pipeFds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    // _exit: the child must not run the parent's tests' teardown or leak checks.
    _exit(0);
  }
  // Closing the parent's write end lets Slurp see end of file once the child exits.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return result;
  }
  // Reading before waitpid keeps a child with large output from blocking on a full pipe.
  result.out = Slurp(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

stdfs::path RunningProgram() { return stdfs::read_symlink("/proc/self/exe"); }

}  // namespace testing_support
