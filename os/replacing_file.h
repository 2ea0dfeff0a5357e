#pragma once

// Writes a file under its final name all at once, so that a report is either complete or not
// there at all, whatever signal ends the program, SIGKILL included. The text goes to an unnamed
// file in the final name's folder (O_TMPFILE), which the system drops by itself when the program
// ends before commit(). commit() sets its permissions, flushes it to disk, links it under a fresh
// unique temporary name, renames that onto the final name and flushes the folder. From the link
// to the rename every signal that can be held is held, so none ends the program while that name
// exists; a held signal takes effect once the report is in place. Only SIGKILL or a power loss in
// those few microseconds can leave the complete text under its temporary name.
// Where the file system has no unnamed files (or /proc is missing, through which the file is
// named), the text goes to a named temporary file beside the final one instead, and while it
// exists every signal whose default would end the program from outside (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGIO, SIGPWR,
// SIGSTKFLT, the real-time signals) removes it and then ends the program by that signal as before.
// Signals the program ignores or handles are left alone (SIGXFSZ is ignored, so a write past the
// file size limit fails like a full disk); faults of the program itself (SIGSEGV, SIGABRT...) are
// left to their defaults and the sanitizers; SIGKILL leaves that fallback's temporary file behind.
// A temporary name is the final one with ".tmp." and six random characters, its stem cut short
// where the whole would pass the folder's limit on a name, so a final name of up to that limit
// can be written. An existing final file that may not be written (or that is a folder) is
// refused up front. A
// new file gets the permissions of a plain create (0666 under the umask); a replaced one keeps its
// permission bits (0777), never its set-user-ID, set-group-ID or sticky bit.
// Costs: each write() goes to the file as it is, so callers hand it large pieces (a report of a
// million lines takes a few hundred system calls); every write is checked. commit() is two fsyncs
// and a handful of system calls; the fallback adds about 140 sigaction calls per report.
// The object owns its file and its open descriptor; it cannot be copied, and only one may exist
// at a time (the signal handlers know of one temporary file). Signal masks are the calling
// thread's, so no other thread may run while a report is written.

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class ReplacingFile {
 public:
  // What commit() achieved.
  enum class Committed {
    no,                     // the final name is as it was (or still absent)
    yes,                    // the final name holds the text, on disk
    yesButFolderNotSynced,  // it holds the text, but the rename may not survive a crash
  };

  // Where the text waits for commit(). Only tests ask for `namedOnly`, to reach the fallback of
  // file systems without unnamed files on one that has them.
  enum class Temporary { unnamedWherePossible, namedOnly };

  // Opens the file the text goes to; good() tells whether that worked.
  explicit ReplacingFile(std::string finalName,
                         Temporary temporary = Temporary::unnamedWherePossible);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // True iff every step so far has succeeded.
  bool good() const { return descriptor >= 0; }

  // Appends `text`; a failed write makes the object no longer good().
  void write(std::string_view text);

  // Flushes to disk, closes and renames onto the final name. Anything but `no` means the final
  // name now holds exactly the text written. Once only: the object is no longer good() after it.
  Committed commit();

  // The errno of the failed folder flush when commit() returned yesButFolderNotSynced, else 0.
  int folderSyncError() const { return folderError; }

  // Why the file could not be written ("File name too long", "No space left on device"), from
  // the first step that failed; empty while every step has succeeded.
  const std::string& failure() const { return failureText; }

 private:
  bool finalNameWritable();
  bool createUnnamed();
  bool createNamed();
  bool renameNamed();
  bool linkAndRenameUnnamed();
  bool linkUnderTemporaryName();
  Committed syncFolder();
  // A fresh candidate for the temporary name, beside the final one and within the folder's
  // limit on the length of a name, however long the final name is.
  std::string temporaryCandidate() const;
  // Notes `reason` as the failure unless an earlier step's is known; `errno` when empty.
  void noteFailure(std::string reason = "");
  void discard();

  std::string finalName;
  std::string temporaryName;  // empty while the text has no name but its final one
  std::optional<std::filesystem::perms> keptPermissions;
  int descriptor = -1;
  bool unnamed = false;
  int folderError = 0;
  std::string failureText;
};
