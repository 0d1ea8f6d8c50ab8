#pragma once
// Every run owns a numbered folder under the user's private temp folder: `app` for the runtime's
// own temp files, `usr` for the program's, and a lock file held for the whole run, so that the
// next run can remove the folders of runs that ended, however they ended, and leave live runs'
// folders alone.
//
//   <temp>/Orrivane              the root, mode 0700, refused when a link or another user's
//   <root>/<n>                   one run; n the smallest number not taken
//   <root>/<n>/0.xrlock          the lock file, locked (flock) for the whole run
//   <root>/<n>/usr, .../app      temp files, by kind: <side>/<kind>/<m>.<kind>
#include <string>

namespace orv::host {

// Appends the instance root to `out`.
bool GetInstanceRootPath(std::string& out);

// Removes the folders of ended runs, then makes this run's folder with its lock file; gives the
// `app` folder's path.
bool CreateInstanceFolder(std::string& appFolderPath);

// Makes and reserves a new one-byte temp file of `kind` on the program's (`usr`) or the runtime's
// (`app`) side and gives its full path; false (path unchanged) when that fails.
bool MakeInstanceTempFile(std::string& path, const std::string& kind, bool userSide);

// Makes and reserves (one byte 0) a new temp file of `kind` in `sideFolder` as a run's temp files
// are laid out: <side folder>/<kind>/<m>.<kind> with the smallest free m, the kind folder made on
// first use; false (path unchanged) when that fails.
bool MakeNumberedTempFile(const std::string& sideFolder, const std::string& kind, std::string& path);

// Deletes a folder tree, keeping whole every folder whose lock file a running process holds.
// Links are removed, never followed.
void DeleteStaleInstanceFolder(const std::string& path);

// Shutdown: releases this run's lock and removes the folders of every ended run, this one included.
void RemoveInstanceFolders();

}  // namespace orv::host
