/*
 * Matches picture files to roster students and writes each one's photo as a bitmap into the class
 * folder. The roster gives the known IDs, an optional CSV map ties file names to those IDs, and
 * the import walks the picture folder in name order, taking the ID from the map or else from the
 * file name. Each photo is decoded, then the one it replaces is copied aside, then the new one is
 * written; that order lets a cancelled run be undone. A file that cannot be used is reported
 * through a callback and the run goes on.
 */
#include "classprep/photo_folder.h"

#include "classprep/csv_table.h"
#include "classprep/photo_import.h"
#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/photo.h"
#include "rollcall/record_format.h"
#include "rollcall/text_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Kilobytes are rounded up, so that a file of 1 byte shows as 1 KB and not 0 KB; from 1,048,576
// bytes on it is megabytes with one decimal, 1,572,864 giving 1.5 MB.
std::string sizeText(std::size_t bytes) {
    char text[32];
    if (bytes >= (std::size_t{1} << 20)) std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    else std::snprintf(text, sizeof text, "%zu KB", (bytes + 1023) / 1024);
    return text;
}

// Whether the student's photo is there: a regular file (a link to one too), as the window loads it.
bool hasPhotoFile(const std::string& path) {
    Result<os::FileStatus> status = os::fileStatus(path, true);
    return status.ok() && status->kind == os::FileKind::regular;
}

// The photos a run wrote, each with what was at its name before, so that a cancelled run can undo them.
// A photo replaced is copied into a staging folder of the user's own (never the class folder, which
// may be synced), so that replacing a year's photos keeps none of them in memory.
class PhotoUndo {
public:
    PhotoUndo() = default;
    // Not copyable: two objects with one staging folder would each remove it.
    PhotoUndo(const PhotoUndo&) = delete;
    PhotoUndo& operator=(const PhotoUndo&) = delete;
    ~PhotoUndo() {
        // Nothing is left to put back once the run has ended; the copies go with their folder.
        if (!staging_.empty()) os::removeStagingFolder(staging_).ignore();
    }

    // Keeps what is at path before it is written; a failure when a photo there cannot be read or copied.
    Status keep(const std::string& path) {
        // Pending until written() confirms it. If the write fails instead, the next keep()
        // overwrites this entry and undo() never touches that path.
        pending_ = Written{path, {}};
        if (!pathExists(path)) return {};
        if (Status read = os::readWholeFile(path, photoFileBytesMax, bytes_); !read.ok()) return read;
        if (staging_.empty()) {
            Result<std::string> folder = os::makeStagingFolder();
            if (!folder.ok()) return folder.status();
            staging_ = *folder;
        }
        // Numbered by the photos written so far: after three, the copy is 3.bmp. A number whose
        // write failed is used again, which is harmless since that copy is no longer needed.
        pending_->copy = staging_ + std::to_string(written_.size()) + ".bmp";
        return os::replaceFile(pending_->copy, bytes_);
    }

    // The photo kept last was written.
    void written() {
        if (pending_) written_.push_back(std::move(*pending_));
        pending_.reset();
    }

    // Removes the photos that were new and writes back those replaced, the last written first; the
    // first failure, after trying every one.
    Status undo() {
        Status first;
        for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
            // An empty copy means the run created the photo, so undoing it is removing it;
            // otherwise the copy is read into bytes_ and written back below.
            Status put = it->copy.empty() ? os::removeFile(it->path)
                                          : os::readWholeFile(it->copy, photoFileBytesMax, bytes_);
            if (put.ok() && !it->copy.empty()) put = replaceFileContents(it->path, bytes_);
            if (!put.ok() && first.ok())
                first = Status::described(it->path + " could not be put back as it was: " + put.text(), it->path);
        }
        // A second call then finds nothing to undo.
        written_.clear();
        return first;
    }

private:
    struct Written {
        std::string path;
        std::string copy;  // the photo that was there, in the staging folder; empty: there was none
    };
    // bytes_ is the one buffer through which keep() and undo() pass a photo's contents, so neither
    // may rely on what the other left there.
    std::string staging_, bytes_;
    std::optional<Written> pending_;
    std::vector<Written> written_;
};

}  // namespace

// The students in roster order, name from the first field and ID from the second. Lines with fewer
// than two fields are passed over, and of several lines with one ID the first counts.
Result<std::vector<RosterStudent>> rosterStudents(const std::string& folder) {
    std::vector<RosterStudent> students;
    RecordStream roster;
    if (Status opened = openExistingRecordStream(pathIn(folder, rosterFile), roster); !opened.ok()) return opened;
    std::set<std::string, std::less<>> seen;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(roster, rosterLineMax, line)) {
        splitFields(line, fields);
        if (fields.size() >= 2 && seen.emplace(fields[1]).second)
            students.push_back({std::string(fields[0]), std::string(fields[1])});
    }
    // The loop ends at a read failure as it does at the end of the roster, so the status must be
    // asked before the list is taken as whole.
    if (!roster.status().ok()) return roster.status();
    return students;
}

// A student whose ID can name no photo file is listed too, since no photo can be there for them.
std::vector<RosterStudent> studentsWithoutPhoto(const std::string& folder, const std::vector<RosterStudent>& students) {
    std::vector<RosterStudent> without;
    for (const RosterStudent& student : students) {
        const std::string target = photoFileName(student.id);
        if (target.empty() || !hasPhotoFile(pathIn(folder, target))) without.push_back(student);
    }
    return without;
}

// A file that cannot be read or parsed comes back as a failure inside the map, with no file names
// mapped; a bad row only adds a problem, and the rows after it still count.
PhotoMap readPhotoMap(const std::string& path, const std::set<std::string, std::less<>>& ids) {
    PhotoMap map;
    std::string bytes;
    if (Status read = readWholeFile(path, bytes); !read.ok()) {
        map.readFailure = read;
        return map;
    }
    CsvTable table = readCsv(bytes);
    if (!table.failure.ok()) {
        map.csvFailure = table.failure;
        map.csvFailureLine = table.failureLine;
        return map;
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const CsvRow& row = table.rows[i];
        const bool known = row.fields.size() >= 2 && ids.count(row.fields[0]) > 0;
        const std::string_view refusal = row.fields.size() >= 2 ? photoNameRefusal(row.fields[0]) : std::string_view();
        // Tested before the roster, so an ID that can name no file is a problem even when a
        // student has it, and even in the first row.
        if (!refusal.empty()) {
            map.problems.push_back({row.line, row.fields[0], std::string(refusal)});
        } else if (known) {
            // Keyed by file name: when a file is listed twice the later row wins, while several
            // files may lead to one ID.
            map.idOfFile[row.fields[1]] = row.fields[0];
        } else if (i > 0) {
            // An unknown ID in the first row is let pass, as a heading such as "ID,file name"
            // would be; from the second row on it is a problem.
            map.problems.push_back({row.line, row.fields.empty() ? std::string() : row.fields[0], {}});
        }
    }
    return map;
}

std::string photoMapProblemText(const PhotoMapProblem& problem) {
    if (problem.refusal.empty()) return "not \"ID,file name\" with the ID of a roster student";
    return "the ID \"" + problem.id + "\" " + problem.refusal + ", so it can name no photo file";
}

// For a converted photo, for example, "(4000x3000, 2.5 MB, turned upright) -> " followed by the
// target's name, size in pixels and bytes.
std::string photoOutcomeDetail(const PhotoOutcome& outcome) {
    if (!outcome.converted()) return outcome.why;
    return "(" + std::to_string(outcome.sourceWidth) + "x" + std::to_string(outcome.sourceHeight) + ", " +
           sizeText(outcome.sourceBytes) + (outcome.turnedUpright ? ", turned upright" : "") + ") -> " + outcome.target +
           " (" + std::to_string(outcome.width) + "x" + std::to_string(outcome.height) + ", " +
           sizeText(outcome.bitmapBytes) + ")";
}

// Returns a failure only when the folder cannot be listed, the run was cancelled, or undoing it
// failed; trouble with a single file goes to each. The counts are added to, not reset, and each
// must hold a function, as it is called unchecked.
Status importPhotoFolder(const PhotoImportRequest& request, const std::set<std::string, std::less<>>& ids,
                         const std::function<void(const PhotoOutcome&)>& each, WorkProgress* progress,
                         PhotoImportCounts& counts) {
    Result<std::vector<std::string>> listed = os::listFolder(request.photoFolder);
    if (!listed.ok()) return listed.status();
    std::vector<std::string>& names = *listed;
    // Sorting settles which of two files for one student is taken: 12.jpg comes before 12.png.
    std::sort(names.begin(), names.end());
    if (progress != nullptr) progress->setTotal(names.size());

    PhotoUndo undo;
    auto cancelled = [&] { return progress != nullptr && progress->cancelled(); };
    auto report = [&](PhotoOutcome outcome) {
        if (outcome.converted()) ++counts.converted;
        else ++counts.skipped;
        // A failed file counts as skipped as well, so failed is not to be added to the other two.
        if (outcome.failure()) ++counts.failed;
        each(outcome);
    };
    auto notConverted = [&](PhotoOutcome::Kind kind, const std::string& name, std::string why) {
        PhotoOutcome outcome;
        outcome.kind = kind;
        outcome.file = name;
        outcome.why = std::move(why);
        report(std::move(outcome));
    };

    std::string bytes;                                 // one buffer for every file, so that its memory is mapped once
    std::map<std::string, std::string> convertedFrom;  // ID -> the file its photo came from
    for (const std::string& name : names) {
        if (cancelled()) break;
        if (progress != nullptr) progress->advance();
        if (photoKindOf(name) == PhotoKind::none) {
            // Files that are no photo and have no reason to give are passed over in silence,
            // though they still advance the progress.
            if (std::string why = unsupportedPictureReason(name, {}); !why.empty())
                notConverted(PhotoOutcome::Kind::unsupported, name, std::move(why));
            continue;
        }
        auto mapped = request.idOfFile.find(name);
        // Without a map entry the ID is the name up to its last dot: "12.b.jpg" gives "12.b".
        const std::string id = mapped != request.idOfFile.end() ? mapped->second : name.substr(0, name.rfind('.'));
        const std::string target = photoFileName(id);
        if (ids.count(id) == 0) {
            notConverted(PhotoOutcome::Kind::skipped, name,
                         "no student of " + std::string(rosterFile) + " has the ID \"" + id + "\"");
            continue;
        }
        if (target.empty()) {
            notConverted(PhotoOutcome::Kind::skipped, name,
                         "the ID \"" + id + "\" " + std::string(photoNameRefusal(id)) + ", so it can name no photo file");
            continue;
        }
        // Asked before looking for the target on disk, where this run's own photo would pass for
        // one already there, or be overwritten when replacing. Only successes are recorded, so if
        // 12.jpg fails, 12.png still gets its turn.
        if (auto earlier = convertedFrom.find(id); earlier != convertedFrom.end()) {
            notConverted(PhotoOutcome::Kind::skipped, name, target + " was made from " + earlier->second + " already");
            continue;
        }
        const std::string targetPath = pathIn(request.classFolder, target);
        if (!request.replace && pathExists(targetPath)) {
            notConverted(PhotoOutcome::Kind::photoThere, name, target + " is there already");
            continue;
        }
        ConvertedPhoto photo;
        Status decoded = os::readWholeFile(pathIn(request.photoFolder, name), photoFileBytesMax, bytes);
        if (decoded.ok()) decoded = convertPhoto(bytes, photo);
        if (bytes.capacity() > compressedPhotoBytesMax) std::string().swap(bytes);  // a bitmap's worth, not kept
        if (!decoded.ok()) {
            notConverted(PhotoOutcome::Kind::failed, name, "cannot be read: " + decoded.text());
            continue;
        }
        // Without a progress object nothing can cancel the run, so the copying is spared. With
        // one, a photo that cannot be kept is not replaced.
        if (progress != nullptr) {
            if (Status kept = undo.keep(targetPath); !kept.ok()) {
                notConverted(PhotoOutcome::Kind::failed, name,
                             target + " cannot be kept to put back on Cancel: " + kept.text());
                continue;
            }
        }
        const std::string bitmap = encodeBitmap(photo.image);
        if (Status written = replaceFileContents(targetPath, bitmap); !written.ok()) {
            notConverted(PhotoOutcome::Kind::failed, name, targetPath + " cannot be written: " + written.text());
            continue;
        }
        // Only after the write succeeded, so that undo() leaves alone a target this run did not
        // change.
        undo.written();
        convertedFrom[id] = name;
        PhotoOutcome outcome;
        outcome.kind = PhotoOutcome::Kind::converted;
        outcome.file = name;
        outcome.target = target;
        outcome.sourceWidth = photo.sourceWidth;
        outcome.sourceHeight = photo.sourceHeight;
        outcome.sourceBytes = bytes.size();
        outcome.turnedUpright = photo.orientation > 1;
        outcome.width = photo.image.width;
        outcome.height = photo.image.height;
        outcome.bitmapBytes = bitmap.size();
        report(std::move(outcome));
    }
    // Asked again after the loop, so a cancel that arrives during the last file also undoes the
    // run. Outcomes already reported and counted stay as they are.
    if (!cancelled()) return {};
    if (Status putBack = undo.undo(); !putBack.ok()) return putBack;
    return WorkProgress::cancelledStatus();
}
