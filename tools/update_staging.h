#pragma once
// An update is put into the program folder all at once or not at all. Its files are
// downloaded and checked in a private staging folder inside the program folder (the same file
// system, so every later move is a rename). Before the first move a journal there names where
// each file goes; every file that a new one replaces is kept in the staging folder until the
// update is complete. The running executable is never moved: it gets the second name
// "deleteme.now" (a hard link, or a copy), and then the new one is renamed over its name in one
// step, so that at no moment is there no program to start. A failure at any step puts back what
// was there, and so does the next start after a crash or a kill: the journal and the files
// still in the staging folder tell how far the moves had come.
#include "platform/temp_folder.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// The name form of staging folders in the program folder (six random characters follow).
inline constexpr const char* StagingPrefix = ".quorvane-update-";

// Where the files of an update go. Line 1 of the list is the new executable: it takes the
// running executable's place, which moves aside first. Each further line's file goes to its
// target (lines 2, 3, ... in order).
struct UpdateJournal {
    std::string executable;           // the running executable's path
    std::string aside;                // its second name while the update is installed ("deleteme.now")
    bool asideHeld = false;           // something else held that name when the update began
    std::vector<std::string> targets; // the targets of lines 2 to n
};

// How files are moved into place, each move tried up to `tries` times with `wait` before every
// try: a seam for tests of moves that fail, and of programs killed between two of them.
struct FileMoves {
    using Move = std::function<bool(const std::string& from, const std::string& to)>;
    Move noReplace; // a rename that never replaces a name
    Move replace;   // a rename over whatever file holds the name, in one step
    Move link;      // a second name of the file (or a copy), never replacing a name
    std::function<void()> wait;
    int tries = 1001;

    // One move, tried as above; whether it was made.
    bool Try(const Move& move, const std::string& from, const std::string& to) const;
};
// The file system's own moves, 10 ms apart (with window events handled meanwhile).
FileMoves RealFileMoves();

// A file the update had replaced or added and that could not be put back: its place, and where
// its previous version is ("" when there was none and the new file could not be moved out).
struct NotPutBack {
    std::string target;
    std::string previous;
};

class UpdateStaging {
public:
    // Makes a new staging folder in the program folder (which ends in "/").
    explicit UpdateStaging(const std::string& programDir);
    // Takes over a staging folder left behind.
    explicit UpdateStaging(platform::PrivateTempFolder folder);

    bool Made() const { return folder_.Made(); }
    // Ends in "/".
    const std::string& Folder() const { return folder_.Path(); }
    // Where the file of list line `line` (from 1) is downloaded to.
    std::string StagedPath(std::size_t line) const;
    // Where the file that line `line`'s file replaces is kept (lines 2 to n); for line 1,
    // whatever held the aside name before the running executable took it.
    std::string KeptPath(std::size_t line) const;

    // Written before the first move; false when it cannot be, or would be too large for
    // ReadJournal (nothing may move then).
    bool WriteJournal(const UpdateJournal& journal);
    std::optional<UpdateJournal> ReadJournal() const;

    // Moves the files of lines 2 to n into place in order, each replaced file (or link, or
    // pipe) kept, then keeps whatever holds the aside name (a leftover of an earlier update; a
    // folder stays). False as soon as one cannot be moved; what moved stays until RollBack.
    bool MoveFilesIntoPlace(const UpdateJournal& journal, const FileMoves& moves) const;

    // Undoes the journal's moves as far as they had come, newest first (tried as `moves`
    // says): the old executable back over the new one in one step (or, when the new one never
    // took its name, the second name dropped), the leftover back into "deleteme.now", then
    // each new file back into the staging folder and the file it replaced into its place.
    // When all is back the staging folder is removed and the result is empty; otherwise the
    // folder stays (the next start tries again) and the result names what is not back.
    std::vector<NotPutBack> RollBack(const UpdateJournal& journal, const FileMoves& moves);

    // The update is complete: the journal goes first (a crash while the rest goes then leaves
    // nothing to put back), then the folder with the replaced files.
    void Commit();
    // Removes the folder (before anything moved).
    void Remove() { folder_.Remove(); }

private:
    platform::PrivateTempFolder folder_;
};

// At start: each staging folder that a killed or crashed program left in the program folder
// is undone as far as its journal says and removed. Folders that another running instance
// holds are left alone. Whatever could not be put back is named in the result.
std::vector<NotPutBack> RecoverAbandonedUpdates(const std::string& programDir, const FileMoves& moves);

} // namespace tools
