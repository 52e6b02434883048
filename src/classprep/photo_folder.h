// A folder of a department's photos made into the <ID>.bmp files of the roster's students: which file
// becomes whose photo, what came of each file, and who is still without a photo.
#pragma once

#include "platform/status.h"
#include "rollcall/work_progress.h"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct RosterStudent {
    std::string name, id;
};

// The students of the class folder's roster, in its order, each ID once (its first line).
Result<std::vector<RosterStudent>> rosterStudents(const std::string& folder);

// The students whose photo is not there: an ID that names no file, or no regular file (a link to one
// counts) at its <ID>.bmp, as the window loads it.
std::vector<RosterStudent> studentsWithoutPhoto(const std::string& folder, const std::vector<RosterStudent>& students);

// A row of a photo map that names no roster student, or an ID that can name no file.
struct PhotoMapProblem {
    std::size_t line = 0;
    std::string id;
    std::string refusal;  // why the ID can name no photo file (photoNameRefusal); empty: no roster student's ID
};

// What is wrong with the row: "not \"ID,file name\" with the ID of a roster student", or why its ID can
// name no photo file.
std::string photoMapProblemText(const PhotoMapProblem& problem);

// A CSV of "ID,file name" rows: the file in the photo folder that is a student's photo.
struct PhotoMap {
    std::map<std::string, std::string> idOfFile;  // file name -> ID
    Status readFailure;                           // the file could not be read
    Status csvFailure;                            // its bytes stopped being CSV at csvFailureLine
    std::size_t csvFailureLine = 0;
    std::vector<PhotoMapProblem> problems;  // in the order of the lines

    bool sound() const { return readFailure.ok() && csvFailure.ok() && problems.empty(); }
};

// Reads the map at path; a first row whose ID is on no roster line is taken for a header.
PhotoMap readPhotoMap(const std::string& path, const std::set<std::string, std::less<>>& ids);

// What came of one file of the photo folder.
struct PhotoOutcome {
    enum class Kind {
        converted,
        skipped,      // not a roster student's, or its photo made from another file: nothing wrong with it
        photoThere,   // its student's photo is there already and was not to be replaced
        unsupported,  // a picture of a kind not converted (HEIC, AVIF), told by its name
        failed,       // it could not be read or its photo could not be written
    };
    Kind kind = Kind::skipped;
    std::string file;  // its name in the photo folder
    std::string why;   // why it was not converted

    // A converted file: its photo, and both pictures' sizes.
    std::string target;
    int sourceWidth = 0, sourceHeight = 0, width = 0, height = 0;
    std::size_t sourceBytes = 0, bitmapBytes = 0;
    bool turnedUpright = false;

    bool converted() const { return kind == Kind::converted; }
    bool failure() const { return kind == Kind::unsupported || kind == Kind::failed; }
};

// "(900x600, 57 KB, turned upright) -> S1.bmp (300x450, 396 KB)" for a converted file, its why for any other.
std::string photoOutcomeDetail(const PhotoOutcome& outcome);

struct PhotoImportRequest {
    std::string photoFolder;                      // where the JPEG, PNG and BMP files are
    std::string classFolder;                      // where the <ID>.bmp files go
    std::map<std::string, std::string> idOfFile;  // from a photo map; other files are named <ID>.<extension>
    bool replace = false;                         // make a photo that is there already again
};

struct PhotoImportCounts {
    std::size_t converted = 0, skipped = 0, failed = 0;  // failed files are counted among the skipped too
};

// Converts the photo folder's files, in the order of their names, into the photos of the students with
// those IDs, handing each file's outcome to each as it comes; a file that is neither a photo nor a
// picture of a kind not converted is passed over. progress counts the folder's files. A failure when
// the photo folder cannot be listed. Cancelled (progress, nullptr when it cannot be), it removes the
// photos it made and puts back those it replaced before it returns WorkProgress::cancelledStatus();
// a photo that cannot be put back is the failure returned instead.
Status importPhotoFolder(const PhotoImportRequest& request, const std::set<std::string, std::less<>>& ids,
                         const std::function<void(const PhotoOutcome&)>& each, WorkProgress* progress,
                         PhotoImportCounts& counts);
