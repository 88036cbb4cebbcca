// StagedOutput: an output, one file or a shapefile set, written in a private
// folder beside its final name and put in place only once every file of it is
// complete.
//
// Reserve first removes what earlier runs of the same name left behind when
// they were killed: their folders carry the process id of the run that made
// them and are locked (flock) by it while it runs, so a folder is taken only
// when that process no longer runs and nothing holds its lock. A live run's
// folder is never touched, nor a folder of another user. It then makes the
// run's own folder with mkdtemp, `.NAME-staged-PID-XXXXXX` beside the final
// name (NAME shortened, at a character's start, so the folder's name stays
// within NAME_MAX for any final name that fits it), and locks it. The output is written inside under the final name's
// own file name (StagedName), so a writer that adds files of its own (journals,
// index files) adds them there too.
//
// Until PutInPlace succeeds, the folder and all in it are removed when the
// object goes, and also when SIGTERM, SIGINT or SIGHUP ends the process
// (EndingSignals). PutInPlace accepts only a folder that holds exactly the
// expected files, each a regular file. It then takes a lock on the final
// name's folder (flock, blocking: other runs hold it only across their own
// renames), removes the stale names it is given and renames every file over its
// final name, with the ending signals held off, so two runs writing one set at
// once leave the whole set of one of them, never a mix. A folder whose file
// system has no flock is written without that lock, as before. One output is
// staged at a time in the process, since the signal handler has one list.
#pragma once

#include <string>
#include <vector>

#include "Messages.h"

class StagedOutput {
 public:
  StagedOutput() = default;
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // Removes the folder and all in it, unless the output was put in place.
  ~StagedOutput();

  // `finalName`: the output file, or a shapefile set's stem. False, with errno
  // set, when its folder takes no new folder.
  bool Reserve(const std::string& finalName);
  // The final name's counterpart inside the folder: write there.
  const std::string& StagedName() const { return stagedName; }
  // `suffixes`: what follows StagedName (and the final name) in each file of
  // the output, "" for a one-file output. Fails with `strayFiles` (its value
  // `strayValue`) when the folder holds anything else, with "Unable to open: "
  // and the name when a stale name could not be removed or a file not renamed.
  void PutInPlace(const std::vector<std::string>& suffixes, const std::vector<std::string>& staleNames,
                  Message strayFiles, const std::string& strayValue);

 private:
  void Release();

  std::string finalName;
  std::string folder;
  std::string stagedName;
  int folderLock = -1;  // the open folder, flocked while the run owns it
  bool reserved = false;
};
