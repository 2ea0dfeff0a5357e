#include "app/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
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
// must not allocate. Empty when no report is being written.
char pendingTemporary[PATH_MAX + 1] = "";

constexpr int kCleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

extern "C" void removeTemporaryAndDie(int signal) {
  if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
  // Ends the program by the same signal, so the shell sees 128 + n as it would have.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Registers the temporary file for removal on a signal, for as long as it exists.
void watchTemporary(const std::string& name) {
  if (name.size() > PATH_MAX) return;
  std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndDie;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    struct sigaction previous {};
    ::sigaction(kCleanedUpSignals[i], nullptr, &previous);
    previousActions[i] = previous;
    // A signal that was ignored when the program started (nohup) stays ignored.
    if (previous.sa_handler != SIG_IGN) ::sigaction(kCleanedUpSignals[i], &action, nullptr);
  }
}

void stopWatching() {
  for (int i = 0; i < 3; ++i) ::sigaction(kCleanedUpSignals[i], &previousActions[i], nullptr);
  pendingTemporary[0] = '\0';
}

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

}  // namespace

ReplacingFile::ReplacingFile(std::string finalName) : finalName(std::move(finalName)) {
  if (finalNameWritable()) createTemporary();
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::finalNameWritable() {
  std::error_code error;
  const fs::file_status status = fs::status(finalName, error);
  if (status.type() == fs::file_type::not_found) return true;
  if (error || status.type() != fs::file_type::regular) return false;
  // Opening for append neither truncates nor changes the file; it only asks whether a plain
  // rewrite of the report would have been allowed.
  const int probe = ::open(finalName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return false;
  ::close(probe);
  // Only the permission bits: the set-user-ID, set-group-ID and sticky bits of a file that
  // someone else left in a shared folder must not pass to a report this program writes.
  keptPermissions = status.permissions() & fs::perms::all;
  return true;
}

bool ReplacingFile::createTemporary() {
  // A fresh random name each try, created exclusively: a file that someone else left behind is
  // never touched and never in the way. Mode 0666 under the umask is a plain create.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = finalName + ".tmp." + uniqueSuffix();
    // The signals wait while the file is made and registered, so no moment leaves it unwatched
    // and the handler never removes a file of that name that someone else made.
    sigset_t cleanedUp;
    sigset_t previousMask;
    sigemptyset(&cleanedUp);
    for (const int signal : kCleanedUpSignals) sigaddset(&cleanedUp, signal);
    ::sigprocmask(SIG_BLOCK, &cleanedUp, &previousMask);
    descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int openError = errno;
    if (descriptor >= 0) watchTemporary(candidate);
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    if (descriptor >= 0) {
      temporaryName = std::move(candidate);
      return true;
    }
    if (openError != EEXIST) return false;
  }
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
      discard();
    }
  }
}

ReplacingFile::Committed ReplacingFile::commit() {
  if (descriptor < 0) return Committed::no;
  const bool synced = ::fsync(descriptor) == 0;
  const bool closed = ::close(std::exchange(descriptor, -1)) == 0;
  if (!synced || !closed) {
    discard();
    return Committed::no;
  }
  if (keptPermissions) {
    std::error_code ignored;  // the report itself is sound even if its old mode cannot be kept
    fs::permissions(temporaryName, *keptPermissions, ignored);
  }
  if (std::rename(temporaryName.c_str(), finalName.c_str()) != 0) {
    discard();
    return Committed::no;
  }
  temporaryName.clear();
  stopWatching();
  return syncFolder();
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

void ReplacingFile::discard() {
  if (descriptor >= 0) ::close(std::exchange(descriptor, -1));
  if (!temporaryName.empty()) {
    std::remove(temporaryName.c_str());
    temporaryName.clear();
    stopWatching();
  }
}
