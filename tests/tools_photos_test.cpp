// The Import photos page of Attendance Tools, driven in-process.
#include "tools_fixture.h"

#include "classprep/photo_import.h"
#include "photo_files.h"
#include "rollcall/photo.h"
#include "tool_run.h"
#include "tools/photos_page.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace {

using tools_test::dialogs;
using tools_test::ToolsWindowTest;

// Of these five, S1 to S3 have a picture that can be converted, S4's file holds plain text and S5
// has no file, so a full import leaves S4 and S5 without a photo.
const std::string roster =
    "Aoife Lynch,S1,1,A,MA201\r\nBrendan Ahern,S2,2,B,MA201\r\nCiara Sheehan,S3,3,C,MA201\r\n"
    "Dara Quinn,S4,1,A,MA201\r\nEve Byrne,S5,2,B,MA201\r\n";

// A JPEG turned on its side, a PNG, a BMP, a JPEG that is none, a file that is no picture and the
// photo of a student who is not on the roster.
const std::vector<std::pair<std::string, std::string>> photoFiles = {
    {"in/S1.jpg", encodeJpeg(phonePicture(640, 480), 6)},
    {"in/S2.png", encodePng(phonePicture(300, 200))},
    {"in/S3.bmp", encodeBitmap(phonePicture(500, 700))},
    {"in/S4.jpg", "not a photo"},
    {"in/notes.txt", "passed over"},
    {"in/S9.jpg", encodeJpeg(phonePicture(40, 30))},
};

// The prefix goes straight in front of each name, so it must be empty or end in a slash: "cli/"
// gives cli/in/S1.jpg. create_directories makes the missing parents too, so cli need not exist
// beforehand.
void putPhotos(const std::string& under) {
    std::filesystem::create_directories(under + "in");
    for (const auto& [name, bytes] : photoFiles) ScratchFolder::put(under + name, bytes);
}

// Two of these maps are equal only when the same files hold the same bytes, so a file added,
// removed or rewritten anywhere below the current folder shows up. Empty folders leave no trace in
// it.
std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.is_regular_file()) contents[entry.path().generic_string()] = ScratchFolder::read(entry.path().string());
    return contents;
}

class PhotosPageTest : public ToolsWindowTest {
protected:
    PhotosPage& openPage(const std::vector<std::pair<std::string, std::string>>& files) {
        ToolsWindow& tools = openWindow(files);
        auto* page = pageOf<PhotosPage>(tools);
        EXPECT_NE(page, nullptr);
        showPage(page);
        return *page;
    }

    // Fills both fields and clicks the button at its place in the window, then waits until the
    // work has ended, so a caller can read the results straight away. The default map is written
    // as well: it clears the one that an earlier import on the same page left in the field.
    void importFrom(PhotosPage& page, const std::string& photoFolder, const std::string& map = "") {
        page.photoFolderInput()->value(photoFolder.c_str());
        page.mapInput()->value(map.c_str());
        Fl_Button* button = page.importButton();
        gui::clickBox(&window(), button->x(), button->y(), button->w(), button->h());
        waitIdle();
    }

    // The IDs in the list of students without a photo.
    static std::vector<std::string> withoutIds(const PhotosPage& page) {
        std::vector<std::string> ids;
        for (const auto& row : page.withoutPhoto()->tableRows()) ids.push_back(row[0]);
        return ids;
    }
};

TEST_F(PhotosPageTest, EachFilesOutcomeIsTheClisAndThePhotosAreTheSameBytes) {
    // The same roster and photos go into the window's folder and into cli/, so that page and
    // command line start from equal input and neither finds the bitmaps the other made. They are
    // put there before the page opens because its list of students without a photo is checked
    // before any import.
    ScratchFolder::put("studentList.txt", roster);
    putPhotos("");
    putPhotos("cli/");
    ScratchFolder::put("cli/studentList.txt", roster);
    PhotosPage& page = openPage({});
    EXPECT_EQ(withoutIds(page), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5"}));
    EXPECT_EQ(page.withoutPhoto()->tableRows()[0][1], "Aoife Lynch");

    importFrom(page, "in");
    ToolRun cli = runTool({"photos", "in"}, "cli");
    // One file that cannot be converted is enough for status 1, though three others are converted
    // in the same run.
    ASSERT_EQ(cli.status, 1) << "S4.jpg cannot be read\n" << cli.out << cli.err;

    std::string shown;
    // Rebuilds the command line's output from the table: a row of S4.jpg, "not converted" and a
    // reason becomes "skipped S4.jpg: " and the reason. The page's two kinds of failure, "skipped"
    // and "not converted", both read "skipped" there. As the whole text is compared, the order of
    // the rows counts too.
    for (const auto& row : page.outcomes()->tableRows()) {
        const bool converted = row[1] == "converted";
        shown += (converted ? "converted " : "skipped ") + row[0] + (converted ? " " : ": ") + row[2] + "\n";
    }
    EXPECT_EQ(shown + "3 converted, 2 skipped. Still without a photo (2): S4 S5\n", cli.out);
    for (const char* photo : {"S1.bmp", "S2.bmp", "S3.bmp"}) {
        ASSERT_TRUE(ScratchFolder::exists(photo)) << photo;
        EXPECT_EQ(ScratchFolder::read(photo), ScratchFolder::read(std::string("cli/") + photo)) << photo;
    }
    // Six files give five rows, since notes.txt gets none. That puts S4.jpg at index 3, after S1
    // to S3, and S9.jpg last. The size is asserted so that the index below is valid.
    ASSERT_EQ(page.outcomes()->tableRows().size(), 5u);
    EXPECT_EQ(page.outcomes()->tableRows()[3][1], "not converted") << "S4.jpg is said to have failed";

    EXPECT_EQ(withoutIds(page), (std::vector<std::string>{"S4", "S5"}));
    EXPECT_EQ(page.withoutHeading(), "Still without a photo: 2");
    const std::string& said = window().statusText();
    // The two skipped files are S4.jpg and S9.jpg. Only S4.jpg counts as one that could not be
    // converted; S9.jpg is passed over because its student is not on the roster.
    for (const char* part : {"3 photos made, 2 files skipped (1 could not be converted", "Dara Quinn and Eve Byrne"})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    EXPECT_EQ(std::string(page.resultText()), "3 photos made, 2 files skipped (1 could not be converted, in red)");
    EXPECT_TRUE(window().pages()[0]->stale()) << "the other pages read the new photos when next shown";
    EXPECT_TRUE(dialogs().alerts.empty());
}

TEST_F(PhotosPageTest, APhotoThereIsKeptUnlessReplaceIsTicked) {
    // The photo already there is deliberately text and no bitmap: unchanged bytes prove that it
    // was kept, and a sound bitmap header later proves that it was made anew.
    PhotosPage& page = openPage({{"studentList.txt", roster}, {"S2.bmp", "the lecturer's own photo"}});
    putPhotos("");
    importFrom(page, "in");
    ASSERT_GE(page.outcomes()->tableRows().size(), 2u);
    EXPECT_EQ(page.outcomes()->tableRows()[1],
              (std::vector<std::string>{"S2.png", "skipped",
                                        "S2.bmp is there already (tick \"Replace photos that are there\" to make it again)"}));
    EXPECT_EQ(ScratchFolder::read("S2.bmp"), "the lecturer's own photo");

    page.replaceButton()->value(1);
    importFrom(page, "in");
    // The table holds the latest import alone. Were rows appended, index 1 would still be the
    // "skipped" row of the first import.
    EXPECT_EQ(page.outcomes()->tableRows()[1][1], "converted");
    const std::string replaced = ScratchFolder::read("S2.bmp");
    EXPECT_TRUE(isSoundBitmapHeader(replaced, replaced.size()));
}

TEST_F(PhotosPageTest, AMapNamesTheFileOfAnIdAndAMapWithProblemsConvertsNothing) {
    PhotosPage& page = openPage({{"studentList.txt", roster}});
    std::filesystem::create_directory("phone");
    ScratchFolder::put("phone/IMG_0001.JPG", encodeJpeg(phonePicture(40, 30)));
    ScratchFolder::put("good.csv", "ID,File\nS3,IMG_0001.JPG\n");
    ScratchFolder::put("bad.csv", "ID,File\nS3,IMG_0001.JPG\nS7,IMG_0002.JPG\n");

    importFrom(page, "phone", "bad.csv");
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("line 3: not \"ID,file name\" with the ID of a roster student"),
              std::string::npos)
        << dialogs().alerts[0];
    EXPECT_FALSE(ScratchFolder::exists("S3.bmp"));
    EXPECT_TRUE(page.outcomes()->tableRows().empty());

    importFrom(page, "phone", "good.csv");
    ASSERT_EQ(page.outcomes()->tableRows().size(), 1u);
    EXPECT_EQ(page.outcomes()->tableRows()[0][1], "converted");
    EXPECT_NE(page.outcomes()->tableRows()[0][2].find("-> S3.bmp"), std::string::npos) << page.outcomes()->tableRows()[0][2];
    EXPECT_TRUE(ScratchFolder::exists("S3.bmp"));
}

TEST_F(PhotosPageTest, WhatKeepsAnImportFromStartingIsSaid) {
    struct Case {
        const char* what;
        bool roster;
        const char* photoFolder;
        const char* said;
    };
    // The texts are beginnings: rfind with position 0 matches only at the start of the alert, so
    // the reason that follows a colon is not compared.
    const Case cases[] = {
        {"no folder given", true, "", "Type or choose the folder that holds the photos first."},
        {"a folder that is not there", true, "missing", "The folder of photos missing cannot be read: "},
        {"no roster", false, "in", "The roster studentList.txt cannot be read: "},
    };
    for (const Case& c : cases) {
        // Each case needs a folder of its own, or the roster put there for an earlier case would
        // still be found in the "no roster" case.
        ScratchFolder folder;
        if (c.roster) ScratchFolder::put("studentList.txt", roster);
        putPhotos("");
        PhotosPage& page = openPage({});
        dialogs().alerts.clear();
        importFrom(page, c.photoFolder);
        ASSERT_EQ(dialogs().alerts.size(), 1u) << c.what;
        EXPECT_EQ(dialogs().alerts[0].rfind(c.said, 0), 0u) << c.what << ": " << dialogs().alerts[0];
        // S1.jpg is there and can be converted in each case, so a missing S1.bmp shows that no
        // import began.
        EXPECT_FALSE(ScratchFolder::exists("S1.bmp")) << c.what;
        EXPECT_TRUE(page.importButton()->active()) << c.what << ": the page can import again";
        // Called by hand so that this case's window is done with before its folder goes out of
        // scope. gtest calls TearDown again after the test body, so the fixture's TearDown has to
        // bear repeated calls.
        TearDown();
    }
}

// The work is cancelled as soon as it starts: whether before its first file or midway, the folder is as
// it was (the cancel after a given file is the core's own test).
TEST_F(PhotosPageTest, CancelLeavesTheFolderAsItWasAndSaysSo) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("S2.bmp", "the lecturer's own photo");
    putPhotos("");
    PhotosPage& page = openPage({});
    // Taken once the page is open, so that only what the import does can make a difference. With
    // replace ticked, the existing S2.bmp is among the files an import could change.
    const std::map<std::string, std::string> before = folderContents();
    page.replaceButton()->value(1);
    page.photoFolderInput()->value("in");
    // Started directly, not through importFrom, which waits for the work to end and would leave
    // nothing to cancel.
    page.importPhotos();
    window().work().cancel();
    waitIdle();
    EXPECT_EQ(folderContents(), before);
    EXPECT_TRUE(page.outcomes()->tableRows().empty()) << "no photo is shown as made";
    EXPECT_NE(window().statusText().find("cancelled"), std::string::npos) << window().statusText();
    EXPECT_TRUE(page.importButton()->active());
    EXPECT_TRUE(dialogs().alerts.empty());
}

}  // namespace
