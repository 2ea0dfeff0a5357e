#pragma once

// Writes a file under its final name all at once, so that a report is either complete or not
// there at all. The text goes to a temporary file of a fresh, unique name beside the final one;
// commit() flushes it to disk, closes it, renames it onto the final name and flushes the folder,
// so a commit that succeeded survives a power loss; when only the folder flush fails, the text is
// in place and commit() says so apart from a failure. Until then an earlier file of that name stays
// exactly as it was, and no temporary file outlives the object: not even when SIGINT, SIGTERM or
// SIGHUP arrives while it is being written, which removes the temporary file and then ends the
// program by that signal as before. An existing final file that may not be written (or that is a
// folder) is refused up front. A new file gets the permissions of a plain create; a replaced one
// keeps its permission bits (0777), never its set-user-ID, set-group-ID or sticky bit. Each write()
// goes to the file as it is, so callers hand it large pieces: a report of a million lines takes a
// few hundred system calls. Every write is checked. The object owns its temporary file and its open
// descriptor; it cannot be copied, and only one may exist at a time (the signal handlers know of
// one temporary file).

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class ReplacingFile {
 public:
  // Opens the temporary file; good() tells whether that worked.
  explicit ReplacingFile(std::string finalName);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // True iff every step so far has succeeded.
  bool good() const { return descriptor >= 0; }

  // Appends `text`; a failed write makes the object no longer good().
  void write(std::string_view text);

  // What commit() achieved.
  enum class Committed {
    no,                     // the final name is as it was (or still absent)
    yes,                    // the final name holds the text, on disk
    yesButFolderNotSynced,  // it holds the text, but the rename may not survive a crash
  };

  // Flushes to disk, closes and renames onto the final name. Anything but `no` means the final
  // name now holds exactly the text written.
  Committed commit();

  // The errno of the failed folder flush when commit() returned yesButFolderNotSynced, else 0.
  int folderSyncError() const { return folderError; }

 private:
  bool finalNameWritable();
  bool createTemporary();
  Committed syncFolder();
  void discard();

  std::string finalName;
  std::string temporaryName;
  std::optional<std::filesystem::perms> keptPermissions;
  int descriptor = -1;
  int folderError = 0;
};
