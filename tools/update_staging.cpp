#include "tools/update_staging.h"

#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/gui_waits.h"
#include "tools/text_fields.h"

#include <utility>

namespace tools {
namespace {

constexpr const char* JournalName = "journal";
constexpr std::int64_t JournalLimit = platform::SmallTextFileLimit;

// The journal's fields are separated by NUL, which no path holds.
std::string JoinFields(const UpdateJournal& journal)
{
    std::string bytes = journal.executable + '\0' + journal.aside + '\0' + (journal.asideHeld ? "1" : "0");
    for (const std::string& target : journal.targets)
        bytes += '\0' + target;
    return bytes;
}

} // namespace

bool FileMoves::Try(const Move& move, const std::string& from, const std::string& to) const
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (wait)
            wait();
        if (move(from, to))
            return true;
    }
    return false;
}

FileMoves RealFileMoves()
{
    FileMoves moves;
    moves.noReplace = [](const std::string& from, const std::string& to) {
        return platform::MoveFileNoReplace(from, to);
    };
    moves.replace = [](const std::string& from, const std::string& to) {
        return platform::MoveFileReplacing(from, to);
    };
    moves.link = [](const std::string& from, const std::string& to) { return platform::LinkOrCopyNoReplace(from, to); };
    moves.wait = [] { platform::WaitCancellableMs(10); };
    return moves;
}

UpdateStaging::UpdateStaging(const std::string& programDir) : folder_(programDir, StagingPrefix) {}

UpdateStaging::UpdateStaging(platform::PrivateTempFolder folder) : folder_(std::move(folder)) {}

std::string UpdateStaging::StagedPath(std::size_t line) const
{
    return Folder() + std::to_string(line);
}

std::string UpdateStaging::KeptPath(std::size_t line) const
{
    return Folder() + std::to_string(line) + ".old";
}

bool UpdateStaging::WriteJournal(const UpdateJournal& journal)
{
    // Never larger than ReadJournal takes: a start that could not read it would count it as no
    // journal and remove the folder, with the files the update had replaced.
    const std::string bytes = JoinFields(journal);
    return Made() && static_cast<std::int64_t>(bytes.size()) <= JournalLimit &&
           platform::WriteNewFile(Folder() + JournalName, bytes);
}

std::optional<UpdateJournal> UpdateStaging::ReadJournal() const
{
    if (!Made())
        return std::nullopt;
    const std::optional<std::string> bytes = platform::ReadFileBytes(Folder() + JournalName, JournalLimit);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> fields = SplitAtEvery(*bytes, '\0');
    if (fields.size() < 3 || (fields[2] != "0" && fields[2] != "1"))
        return std::nullopt;
    UpdateJournal journal{std::move(fields[0]), std::move(fields[1]), fields[2] == "1", {}};
    journal.targets.assign(std::make_move_iterator(fields.begin() + 3), std::make_move_iterator(fields.end()));
    return journal;
}

bool UpdateStaging::MoveFilesIntoPlace(const UpdateJournal& journal, const FileMoves& moves) const
{
    for (std::size_t i = 0; i < journal.targets.size(); ++i) {
        const std::size_t line = i + 2;
        const std::string& target = journal.targets[i];
        if (platform::NameExists(target) && !moves.noReplace(target, KeptPath(line)))
            return false;
        if (!moves.noReplace(StagedPath(line), target))
            return false;
    }
    // A leftover under the aside name (a normal start leaves an empty one) would stop the
    // running executable from taking it. A folder is never taken: the staging folder goes
    // with all it holds.
    const std::string& aside = journal.aside;
    return !platform::NameExists(aside) || platform::IsFolderItself(aside) || moves.noReplace(aside, KeptPath(1));
}

std::vector<NotPutBack> UpdateStaging::RollBack(const UpdateJournal& journal, const FileMoves& moves)
{
    // Each step is undone by its opposite, newest first, so that the names present tell at
    // every moment (a crash included) how far both the steps and their undoing had come.
    std::vector<NotPutBack> notBack;
    const auto undo = [&](const std::string& place, const std::string& staged, const std::string& kept) {
        if (!platform::NameExists(staged) && platform::NameExists(place) &&
            !moves.Try(moves.noReplace, place, staged)) {
            notBack.push_back({place, platform::NameExists(kept) ? kept : std::string()});
            return false;
        }
        return true;
    };
    // The aside name is the old executable's second name unless a leftover still holds it: the
    // journal says whether there was one, and it is kept before that name is given.
    const bool asideIsOld =
        platform::NameExists(journal.aside) && (!journal.asideHeld || platform::NameExists(KeptPath(1)));
    if (!platform::NameExists(StagedPath(1))) {
        // The new executable took the executable's name: the old one goes back over it, so
        // that the name never stands empty (the new one is not needed any more).
        if (asideIsOld && !moves.Try(moves.replace, journal.aside, journal.executable))
            notBack.push_back({journal.executable, journal.aside});
    } else if (asideIsOld && !platform::DeleteFile(journal.aside)) {
        notBack.push_back({journal.aside, {}}); // the executable kept its name all along
    }
    // Then the leftover that had held the aside name, once that name is free again.
    if (platform::NameExists(KeptPath(1)) &&
        (platform::NameExists(journal.aside) || !moves.Try(moves.noReplace, KeptPath(1), journal.aside)))
        notBack.push_back({journal.aside, KeptPath(1)});
    // A kept file is always one that the update moved there.
    for (std::size_t i = journal.targets.size(); i-- > 0;) {
        const std::string& target = journal.targets[i];
        if (undo(target, StagedPath(i + 2), KeptPath(i + 2)) && platform::NameExists(KeptPath(i + 2)) &&
            !moves.Try(moves.noReplace, KeptPath(i + 2), target))
            notBack.push_back({target, KeptPath(i + 2)});
    }
    if (notBack.empty())
        Commit();
    else
        folder_.Keep();
    return notBack;
}

void UpdateStaging::Commit()
{
    if (!Made())
        return;
    platform::DeleteFile(Folder() + JournalName);
    folder_.Remove();
}

std::vector<NotPutBack> RecoverAbandonedUpdates(const std::string& programDir, const FileMoves& moves)
{
    std::vector<NotPutBack> notBack;
    for (platform::PrivateTempFolder& folder : platform::PrivateTempFolder::Abandoned(programDir, StagingPrefix)) {
        UpdateStaging staging(std::move(folder));
        if (const std::optional<UpdateJournal> journal = staging.ReadJournal()) {
            for (NotPutBack& file : staging.RollBack(*journal, moves))
                notBack.push_back(std::move(file));
        } else {
            staging.Remove(); // nothing had moved yet
        }
    }
    return notBack;
}

} // namespace tools
