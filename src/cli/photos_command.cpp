// attendance-cli photos: the <ID>.bmp photos of the roster's students from a folder of JPEG, PNG and BMP files.
#include "check/escaped_text.h"
#include "classprep/photo_folder.h"
#include "cli/command_line.h"

#include <iostream>

namespace {

// The map's problems printed, as "FILE:LINE: why"; false when it has any (a read failure on standard error).
bool printedMapIsSound(const std::string& path, const PhotoMap& map) {
    // A map that could not be read, or not parsed as CSV, ends the report at once; only after both
    // tests are the problems of single lines worth listing.
    if (!map.readFailure.ok()) {
        std::cerr << "attendance-cli: " << map.readFailure.message() << '\n';
        return false;
    }
    if (!map.csvFailure.ok()) {
        std::cout << path << ':' << map.csvFailureLine << ": " << map.csvFailure.text() << '\n';
        return false;
    }
    // Prints every problem before answering, so that the map can be mended in one go.
    for (const PhotoMapProblem& problem : map.problems)
        std::cout << path << ':' << problem.line << ": " << escapedText(photoMapProblemText(problem)) << '\n';
    return map.problems.empty();
}

// Handed to importPhotoFolder as a callback, which is how the outcomes of single files reach the
// screen. The --replace hint appears only where a photo already there was the reason for skipping.
void printOutcome(const PhotoOutcome& outcome) {
    if (outcome.converted())
        std::cout << "converted " << escapedText(outcome.file) << ' ' << escapedText(photoOutcomeDetail(outcome)) << '\n';
    else if (outcome.kind == PhotoOutcome::Kind::unsupported)
        std::cout << "skipped " << outcome.file << ": " << outcome.why << '\n';
    else
        std::cout << "skipped " << escapedText(outcome.file) << ": " << escapedText(outcome.why)
                  << (outcome.kind == PhotoOutcome::Kind::photoThere ? " (--replace to replace it)" : "") << '\n';
}

}  // namespace

int runPhotos(const CommandArguments& args) {
    PhotoImportRequest request;
    request.photoFolder = args.operands[0];
    request.classFolder = args.folder;
    request.replace = args.has("--replace");

    // The roster comes first because both the map and the import need its IDs; without it no photo
    // is touched.
    Result<std::vector<RosterStudent>> students = rosterStudents(request.classFolder);
    if (!students.ok()) {
        std::cerr << "attendance-cli: " << students.status().message() << '\n';
        return exitUsage;
    }
    // The set drops repeated IDs, while students keeps the full list for the closing report.
    std::set<std::string, std::less<>> ids;
    for (const RosterStudent& student : *students) ids.insert(student.id);
    if (args.has("--map")) {
        PhotoMap map = readPhotoMap(args.value("--map"), ids);
        // One problem in the map stops the whole command before the first photo is converted, so a
        // faulty map cannot lead to a partial import.
        if (!printedMapIsSound(args.value("--map"), map)) {
            std::cout << "Nothing converted.\n";
            return exitProblems;
        }
        // The map is moved out because nothing reads it afterwards. Without --map, idOfFile stays
        // as the request was created.
        request.idOfFile = std::move(map.idOfFile);
    }

    PhotoImportCounts counts;
    if (Status imported = importPhotoFolder(request, ids, printOutcome, nullptr, counts); !imported.ok()) {
        std::cerr << "attendance-cli: photo folder '" << escapedText(request.photoFolder) << "': " << imported.text()
                  << '\n';
        return exitUsage;
    }

    // Asked after the import, so that photos converted just now count. It looks at all students of
    // the roster, including those for whom the photo folder held nothing.
    const std::vector<RosterStudent> without = studentsWithoutPhoto(request.classFolder, *students);
    std::cout << counts.converted << " converted, " << counts.skipped << " skipped.";
    if (without.empty()) {
        std::cout << " Every student has a photo.\n";
    } else {
        std::cout << " Still without a photo (" << without.size() << "):";
        for (const RosterStudent& student : without) std::cout << ' ' << escapedText(student.id);
        std::cout << '\n';
    }
    // Skipped files alone do not make the command fail: with 30 converted, 2 skipped and none
    // failed it returns 0.
    return counts.failed == 0 ? 0 : exitProblems;
}
