#include "os/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The temporary file the signal handler removes, as a plain buffer: the handler may read it but
// must not allocate. Empty when no named temporary file exists.
char pendingTemporary[PATH_MAX + 1] = "";

// The signals whose default action ends the program and that reach it from outside, rather than
// from a fault of its own: after SIGSEGV or SIGABRT its memory cannot be trusted to name a file,
// and the sanitizers want those signals for their reports.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Indexed by signal number; `takenOver` marks the signals whose handler is ours.
struct sigaction previousActions[_NSIG];
bool takenOver[_NSIG];

// Calls `action` with each signal of kEndingSignals, then each real-time signal, whose default
// is to end the program too. SIGRTMIN is known only at run time.
template <typename Action>
void forEachEndingSignal(Action action) {
  for (const int signal : kEndingSignals) action(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) action(signal);
}

extern "C" void removeTemporaryAndDie(int signal) {
  if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
  pendingTemporary[0] = '\0';  // a second signal, held back meanwhile, finds nothing to remove
  // Ends the program by the same signal, so the shell sees 128 + n as it would have. The signal
  // is held while the handler runs and takes effect as it returns.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
}

// Registers the temporary file for removal on a signal, for as long as it exists.
void watchTemporary(const std::string& name) {
  if (name.size() > PATH_MAX) return;
  std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndDie;
  // One handler at a time: a second signal waits until the first has ended the program.
  sigemptyset(&action.sa_mask);
  forEachEndingSignal([&action](int signal) { sigaddset(&action.sa_mask, signal); });
  forEachEndingSignal([&action](int signal) {
    struct sigaction previous {};
    // A signal the program ignores (nohup) or handles itself does not end it here by default.
    takenOver[signal] = ::sigaction(signal, nullptr, &previous) == 0 &&
                        (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL &&
                        ::sigaction(signal, &action, nullptr) == 0;
    previousActions[signal] = previous;
  });
}

void stopWatching() {
  forEachEndingSignal([](int signal) {
    if (takenOver[signal]) ::sigaction(signal, &previousActions[signal], nullptr);
    takenOver[signal] = false;
  });
  pendingTemporary[0] = '\0';
}

// Holds back every signal that can be held, for the life of the object; one sent meanwhile
// takes effect when it ends. The mask is the calling thread's.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous;
};

// Six letters or digits, different in every call and every process.
std::string uniqueSuffix() {
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, '0');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

std::string folderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// The name of an open descriptor in /proc, through which an unnamed file can be linked without
// the privilege that linkat(AT_EMPTY_PATH) needs.
std::string procPathOf(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

}  // namespace

ReplacingFile::ReplacingFile(std::string finalName, Temporary temporary)
    : finalName(std::move(finalName)) {
  if (!finalNameWritable()) return;
  if (temporary == Temporary::unnamedWherePossible && createUnnamed()) return;
  createNamed();
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::finalNameWritable() {
  std::error_code error;
  const fs::file_status status = fs::status(finalName, error);
  if (status.type() == fs::file_type::not_found) return true;
  if (error) {
    noteFailure(error.message());
    return false;
  }
  if (status.type() == fs::file_type::directory) {
    noteFailure(std::strerror(EISDIR));
    return false;
  }
  if (status.type() != fs::file_type::regular) {
    noteFailure("not a regular file");
    return false;
  }
  // Opening for append neither truncates nor changes the file; it only asks whether a plain
  // rewrite of the report would have been allowed.
  const int probe = ::open(finalName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) {
    noteFailure();
    return false;
  }
  ::close(probe);
  // Only the permission bits: the set-user-ID, set-group-ID and sticky bits of a file that
  // someone else left in a shared folder must not pass to a report this program writes.
  keptPermissions = status.permissions() & fs::perms::all;
  return true;
}

bool ReplacingFile::createUnnamed() {
#ifdef O_TMPFILE
  // Refused with EOPNOTSUPP, EISDIR or EINVAL where the file system or kernel has no unnamed
  // files; any other refusal meets the named file as well and is reported there.
  const int opened = ::open(folderOf(finalName).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (opened < 0) return false;
  // Without /proc the text could not be named at commit(); better to know before writing it.
  struct stat linkable {};
  if (::stat(procPathOf(opened).c_str(), &linkable) != 0) {
    ::close(opened);
    return false;
  }
  descriptor = opened;
  unnamed = true;
  return true;
#else
  return false;
#endif
}

bool ReplacingFile::createNamed() {
  // A fresh random name each try, created exclusively: a file that someone else left behind is
  // never touched and never in the way. Mode 0666 under the umask is a plain create.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = temporaryCandidate();
    // The signals wait while the file is made and registered, so no moment leaves it unwatched
    // and the handler never removes a file of that name that someone else made.
    const HeldSignals held;
    descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      watchTemporary(candidate);
      temporaryName = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) break;
  }
  noteFailure();
  return false;
}

void ReplacingFile::write(std::string_view text) {
  while (descriptor >= 0 && !text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      noteFailure(written == 0 ? std::strerror(ENOSPC) : "");
      discard();
    }
  }
}

ReplacingFile::Committed ReplacingFile::commit() {
  if (descriptor < 0) return Committed::no;
  // Before the flush, so the mode is on disk with the text. A report is sound even if its old
  // mode cannot be kept, so a failure here is not one of the commit.
  if (keptPermissions) ::fchmod(descriptor, static_cast<mode_t>(*keptPermissions));
  const bool renamed =
      ::fsync(descriptor) == 0 && (unnamed ? linkAndRenameUnnamed() : renameNamed());
  if (!renamed) {
    noteFailure();
    discard();
    return Committed::no;
  }
  return syncFolder();
}

bool ReplacingFile::renameNamed() {
  if (::close(std::exchange(descriptor, -1)) != 0) return false;
  // Held from the rename until the handlers forget the name, so that none removes a file that
  // someone else may since have made under it.
  const HeldSignals held;
  if (std::rename(temporaryName.c_str(), finalName.c_str()) != 0) return false;
  temporaryName.clear();
  stopWatching();
  return true;
}

bool ReplacingFile::linkAndRenameUnnamed() {
  // Held from the moment the text has a temporary name until it has the final one: no handler
  // is needed to remove that name, and none can come too late or too early.
  const HeldSignals held;
  if (!linkUnderTemporaryName()) return false;
  const bool closed = ::close(std::exchange(descriptor, -1)) == 0;
  if (closed && std::rename(temporaryName.c_str(), finalName.c_str()) == 0) {
    temporaryName.clear();
    return true;
  }
  noteFailure();  // before the unlink changes errno
  ::unlink(temporaryName.c_str());
  temporaryName.clear();
  return false;
}

bool ReplacingFile::linkUnderTemporaryName() {
  const std::string source = procPathOf(descriptor);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = temporaryCandidate();
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporaryName = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Flushes the folder that holds the final name, so that the rename into it is on disk.
ReplacingFile::Committed ReplacingFile::syncFolder() {
  const int folder = ::open(folderOf(finalName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // EINVAL: a file system that cannot sync a folder; there is nothing more to do there.
  const bool synced = folder >= 0 && (::fsync(folder) == 0 || errno == EINVAL);
  folderError = synced ? 0 : errno;
  if (folder >= 0) ::close(folder);
  return synced ? Committed::yes : Committed::yesButFolderNotSynced;
}

std::string ReplacingFile::temporaryCandidate() const {
  static const std::string kMark = ".tmp.";
  const std::string suffix = kMark + uniqueSuffix();
  const std::size_t slash = finalName.rfind('/');
  const std::size_t stem = slash == std::string::npos ? 0 : slash + 1;
  const long limit = ::pathconf(folderOf(finalName).c_str(), _PC_NAME_MAX);
  const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  std::string candidate = finalName;
  if (candidate.size() - stem + suffix.size() > longest && longest > suffix.size()) {
    candidate.resize(stem + longest - suffix.size());
  }
  return candidate + suffix;
}

void ReplacingFile::noteFailure(std::string reason) {
  if (!failureText.empty()) return;
  failureText = reason.empty() ? std::strerror(errno != 0 ? errno : EIO) : std::move(reason);
}

void ReplacingFile::discard() {
  if (descriptor >= 0) ::close(std::exchange(descriptor, -1));
  if (!temporaryName.empty()) {
    const HeldSignals held;
    std::remove(temporaryName.c_str());
    temporaryName.clear();
    stopWatching();
  }
}
