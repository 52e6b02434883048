// A folder of photos made into the students' <ID>.bmp files: a cancelled import undone, and the map.
#include "classprep/photo_folder.h"
#include "classprep/photo_import.h"
#include "photo_files.h"
#include "scratch_folder.h"
#include "staging_here.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

namespace {

const std::string roster = "Aoife Lynch,S1,1,A,MA201\r\nBrendan Ahern,S2,2,B,MA201\r\nCiara Sheehan,S3,3,C,MA201\r\n";

// Every file under the working folder, by its path, with its bytes.
std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    // Only regular files are listed, under paths relative to the working folder, so two of these
    // maps are equal just when the same files hold the same bytes. The source photos in a
    // subfolder are compared too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.is_regular_file()) contents[entry.path().generic_string()] = ScratchFolder::read(entry.path().string());
    return contents;
}

std::set<std::string, std::less<>> rosterIds() {
    Result<std::vector<RosterStudent>> students = rosterStudents("");
    // ASSERT needs a function that returns void, so a failed read is recorded here and an empty
    // set is returned. The roster is read from the working folder, so studentList.txt must be
    // written before this is called.
    EXPECT_TRUE(students.ok()) << students.status().message();
    std::set<std::string, std::less<>> ids;
    if (students.ok())
        for (const RosterStudent& student : *students) ids.insert(student.id);
    return ids;
}

// Three photos, one of them replacing the photo S2 has (copied into the staging folder meanwhile): cancelled after any of them, or after the last
// (when every file is done but the work has not yet returned), the folder is as it was.
TEST(PhotoFolderImport, ACancelRemovesThePhotosMadeAndPutsBackThoseReplaced) {
    for (std::size_t cancelAfter : {1, 2, 3}) {
        ScratchFolder folder;
        StagingHere staging;
        ScratchFolder::put("studentList.txt", roster);
        // The old photo is 20x10 and the new one 40x30, so a replacement that was not undone
        // changes the bytes of S2.bmp.
        ScratchFolder::put("S2.bmp", encodeBitmap(phonePicture(20, 10)));
        std::filesystem::create_directory("in");
        ScratchFolder::put("in/S1.jpg", encodeJpeg(phonePicture(120, 90), 6));
        ScratchFolder::put("in/S2.png", encodePng(phonePicture(40, 30)));
        ScratchFolder::put("in/S3.bmp", encodeBitmap(phonePicture(30, 40)));
        // Taken once all the input is in place; anything that differs from it later was done by
        // the import.
        const std::map<std::string, std::string> before = folderContents();

        PhotoImportRequest request;
        request.photoFolder = "in";
        request.replace = true;
        WorkProgress progress;
        std::vector<std::string> seen;
        PhotoImportCounts counts;
        Status imported = importPhotoFolder(
            request, rosterIds(),
            [&](const PhotoOutcome& outcome) {
                EXPECT_TRUE(outcome.converted()) << outcome.file << ": " << outcome.why;
                seen.push_back(outcome.file);
                // The cancel comes from inside the callback, when the file just reported is
                // already converted, so that file has to be undone as well. With 3 no further file
                // is left to stop at, and the import must still return cancelled.
                if (seen.size() == cancelAfter) progress.cancel();
            },
            &progress, counts);
        EXPECT_EQ(imported.code(), os::cancelled) << "cancelled after " << cancelAfter << ": " << imported.message();
        EXPECT_EQ(seen.size(), cancelAfter) << "no file is begun once cancelled";
        EXPECT_EQ(folderContents(), before) << "cancelled after " << cancelAfter;
        EXPECT_EQ(staging.leftovers(), std::vector<std::string>()) << "the copy of the photo replaced is removed";
    }
}

TEST(PhotoFolderImport, CountsEveryFileOfTheFolderAsProgress) {
    ScratchFolder folder;
    ScratchFolder::put("studentList.txt", roster);
    std::filesystem::create_directory("in");
    ScratchFolder::put("in/S1.jpg", encodeJpeg(phonePicture(40, 30)));
    ScratchFolder::put("in/notes.txt", "not a photo, passed over");
    ScratchFolder::put("in/S9.png", encodePng(phonePicture(4, 3)));
    PhotoImportRequest request;
    request.photoFolder = "in";
    WorkProgress progress;
    PhotoImportCounts counts;
    std::vector<std::string> seen;
    ASSERT_TRUE(importPhotoFolder(request, rosterIds(), [&](const PhotoOutcome& o) { seen.push_back(o.file); },
                                  &progress, counts)
                    .ok());
    // S9.png is reported although no student has that ID, and it is the one counted as skipped.
    // notes.txt is neither reported nor counted.
    EXPECT_EQ(seen, (std::vector<std::string>{"S1.jpg", "S9.png"}));
    // The fraction must reach exactly 1 even though one of the three files never reached the
    // callback.
    EXPECT_EQ(progress.fraction(), 1.0);
    EXPECT_EQ(counts.converted, 1u);
    EXPECT_EQ(counts.skipped, 1u);
    EXPECT_EQ(counts.failed, 0u) << "a file of no roster student is no failure";
    EXPECT_TRUE(ScratchFolder::exists("S1.bmp"));
}

}  // namespace
