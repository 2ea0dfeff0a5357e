#include "app/answer_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "app/diagnostics.h"
#include "os/replacing_file.h"

Output consoleOutput(Console& console) {
  return Output([&console](std::string_view piece) {
    console.writeText(piece);
    return !console.outputFailed();
  });
}

bool writeAnswerFile(Console& console, const std::string& folder, const std::string& name,
                     FileNotice notice, const std::function<void(Output&)>& write) {
  if (folder == "-") {
    Output out = consoleOutput(console);
    write(out);
    return out.finish();
  }
  bool written = false;
  std::string failure;
  const std::string path = folder == "." ? name : folder + "/" + name;
  try {
    ReplacingFile file(path);
    Output out([&file](std::string_view piece) {
      file.write(piece);
      return file.good();
    });
    write(out);
    const ReplacingFile::Committed committed =
        out.finish() ? file.commit() : ReplacingFile::Committed::no;
    written = committed != ReplacingFile::Committed::no;
    failure = file.failure();
    if (committed == ReplacingFile::Committed::yesButFolderNotSynced) {
      printError(path + ": written, but its folder could not be synced: " +
                 std::strerror(file.folderSyncError()) + "; the report may not survive a crash");
    }
  } catch (const std::bad_alloc&) {
    // An answer that cannot be built is one that could not be written; the temporary file went
    // with the ReplacingFile, and an earlier file is as it was.
    failure = std::strerror(ENOMEM);
  }
  const std::string said =
      written ? "Output written to " + name : "Error: Could not write " + name + ".";
  if (notice == FileNotice::onStandardError) {
    printError(said);
  } else {
    console.writeLine(said);
  }
  if (!written && notice != FileNotice::onConsole) {
    // The output the contract fixes has no room for why; standard error has.
    printError("cannot write " + path + ": " + (failure.empty() ? "unknown error" : failure));
  }
  return written;
}
