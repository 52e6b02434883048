// attendance-cli's commands that prepare a class folder and correct its marks, run as a program.
#include "photo_files.h"
#include "platform/os_files.h"
#include "rollcall/photo.h"
#include "test_os.h"
#include "tool_run.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Three enrolment rows make two students: S1 has one row per module, so its rows must merge, while
// S2 has one. The byte order mark must not become part of the first column's name. The separator
// is ';', so the quoted "Ahern; Brendan" has to stay one cell. Lecture and lab come both in words
// ("Lecture 1", "Lab A") and bare ("2", "b"), and both forms must be understood.
const std::string exportWithEnrolments =
    "\xEF\xBB\xBF"
    "Student ID;Full Name;Lecture;Lab Group;Strand;Module\r\n"
    "S1;\"Lynch, Aoife\";Lecture 1;Lab A;Electronic Eng.;MA201\r\n"
    "S1;\"Lynch, Aoife\";Lecture 1;Lab A;Electronic Eng.;PR201\r\n"
    "S2;\"Ahern; Brendan\";2;b;Computer;MA201\r\n";

// "student id" differs in case from the export's "Student ID", so each import with these arguments
// also relies on column names being matched without regard to case.
const std::vector<std::string> importColumns = {"--id", "student id", "--name", "Full Name", "--lecture", "Lecture",
                                                "--lab", "Lab Group", "--strand", "Strand", "--module", "Module"};

// The extra arguments go last, after the file and the column options, so a test can add flags or
// repeat --group without disturbing the rest. With nothing extra the command only previews.
std::vector<std::string> importArgs(std::vector<std::string> extra) {
    std::vector<std::string> args = {"import-roster", "export.csv"};
    args.insert(args.end(), importColumns.begin(), importColumns.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// What the export must become, byte for byte. "Lynch, Aoife" is turned round at its comma, and
// "Ahern; Brendan" has no comma and stays as it is. S1's two rows give MA201,PR201 on one line,
// lab "b" becomes B, and the strand follows the modules as a code: E for Electronic Eng., CP for
// Computer.
const std::string importedRoster = "Aoife Lynch,S1,1,A,MA201,PR201,E\r\nAhern; Brendan,S2,2,B,MA201,CP\r\n";

TEST(ImportRoster, WithoutWriteOnlyPrints) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithEnrolments);
    ToolRun run = runTool(importArgs({}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Aoife Lynch,S1,1,A,MA201,PR201,E\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3 rows, 2 students, 2 module codes"), std::string::npos) << run.out;
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt"));
}

TEST(ImportRoster, WritesReplacesOnlyWhenToldAndKeepsTheOldRoster) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithEnrolments);
    ScratchFolder::put("studentList.txt", "");  // left behind by the window: nothing to keep
    ToolRun first = runTool(importArgs({"--write"}));
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), importedRoster);
    // The missing photo is reported although the status above is 0: what the check finds in the
    // new roster does not make the import itself fail.
    EXPECT_NE(first.out.find("studentList.txt:1: no photo: S1.bmp is missing"), std::string::npos)
        << "the check runs on the new roster:\n" << first.out;

    ScratchFolder::put("studentList.txt", "Old Student,S0,1,A,MA201\r\n");
    // The same command succeeded above over an empty roster. Now the file has content, so it must
    // stop with status 1, name the flag that permits replacing, and leave the old line as it was.
    ToolRun refused = runTool(importArgs({"--write"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("--replace"), std::string::npos) << refused.out;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), "Old Student,S0,1,A,MA201\r\n");

    ToolRun replaced = runTool(importArgs({"--write", "--replace"}));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), importedRoster);
    EXPECT_EQ(ScratchFolder::read("studentList.txt.bak"), "Old Student,S0,1,A,MA201\r\n");
}

TEST(ImportRoster, ProblemsAreListedByLineAndNothingIsWritten) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithEnrolments + "S/3;Ryan, Ann;3;Lab Z;;EN201\r\n");
    ToolRun run = runTool(importArgs({"--write"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("export.csv:5: ID \"S/3\" holds"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("export.csv:5: lab group \"Lab Z\" matches no group button"), std::string::npos) << run.out;
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt"));

    // "Lab Z=D" is well formed and "bad" has no '='. One malformed mapping is a usage error, with
    // status 2 and the message on standard error, unlike the problems in the data above, which
    // give status 1 on standard output.
    ToolRun mapped = runTool(importArgs({"--group", "Lab Z=D", "--group", "bad"}));
    EXPECT_EQ(mapped.status, 2);
    EXPECT_NE(mapped.err.find("--group wants VALUE=CODE"), std::string::npos) << mapped.err;
}

// A records-system export with every module of a student in one cell, and the arguments that import it.
const std::string exportWithModuleCells =
    "Student ID,Full Name,Lecture,Lab Group,Modules\r\n"
    "S1,\"Lynch, Aoife\",1,A,\"MA201; PR201\"\r\n"
    "S2,Brendan Ahern,2,B,\"MA201,PR201\"\r\n"
    "S3,Ciara Sheehan,3,C,MA201\r\n";
// No --strand is given, so the rosters made with these arguments end at the module codes. --write
// is already included, which means a test that expects no roster shows a refusal and not a
// preview.
const std::vector<std::string> moduleCellArgs = {"import-roster", "export.csv", "--id", "Student ID", "--name",
                                                 "Full Name", "--lecture", "Lecture", "--lab", "Lab Group",
                                                 "--module", "Modules", "--write"};

TEST(ImportRoster, SplitsCellsOfSeveralModuleCodesAndSaysOnWhat) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithModuleCells);
    ToolRun run = runTool(moduleCellArgs);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"),
              "Aoife Lynch,S1,1,A,MA201,PR201\r\nBrendan Ahern,S2,2,B,MA201,PR201\r\nCiara Sheehan,S3,3,C,MA201\r\n");
    // Each separator is counted by the cells it split: S1's cell on ';' and S2's on ','. S3's
    // single code is in neither count. The comma in S2's cell is also the separator of the file,
    // and only the quotes keep it inside the cell.
    EXPECT_NE(run.out.find("3 rows, 3 students, 2 module codes; split module cells on ';' (1 cell), on ',' (1 cell): "),
              std::string::npos)
        << run.out;
}

TEST(ImportRoster, RefusesUnsafeValuesByTheirLineAndShowsThemEscaped) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithModuleCells +
                                         "S4,\"=HYPERLINK(\"\"http://x\"\")\",4,D,MA201\r\n"
                                         "-5,Dan Egan,4,D,MA201\r\n"
                                         "S6,Eve\x1B[2J Fox,4,D,MA201\r\n");
    ToolRun run = runTool(moduleCellArgs);
    EXPECT_EQ(run.status, 1);
    for (const char* said : {"export.csv:5: name \"=HYPERLINK(\"http://x\")\" starts with '=', which a spreadsheet runs",
                             "export.csv:6: ID \"-5\" starts with '-', which a spreadsheet reads as a formula or a negative",
                             "export.csv:7: name \"Eve\\x1b[2J Fox\" holds the control character 0x1B",
                             "3 problems in export.csv. Nothing written."})
        EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
    // The bad name must be quoted back to the user, but with the byte spelled out as \x1b. Printed
    // raw, ESC [2J would clear the screen of a terminal and the report with it.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << "an escape sequence reached the terminal";
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt"));
}

const std::string threeStudents = "Aoife Lynch,S1,1,A,MA201\r\nBrendan Ahern,S2,2,B,MA201\r\nCiara Sheehan,S3,3,C,MA201\r\n";

TEST(Photos, ConvertsRosterPhotosKeepsExistingOnesAndSaysWhatItDid) {
    ScratchFolder folder;
    ScratchFolder::put("studentList.txt", threeStudents);
    std::filesystem::create_directory("in");
    // The 6 makes the picture one that lies on its side. Turned upright, 900x600 becomes 600x900,
    // and halving that gives the 300x450 expected below. Had the turn been forgotten, the width
    // would still be the longer side. The capital extension must be accepted too.
    ScratchFolder::put("in/S1.JPG", encodeJpeg(phonePicture(900, 600), 6));
    ScratchFolder::put("in/S2.png", encodePng(phonePicture(40, 30)));
    ScratchFolder::put("in/S3.jpeg", "not a photo");
    ScratchFolder::put("in/S9.jpg", encodeJpeg(phonePicture(40, 30)));
    ScratchFolder::put("in/notes.txt", "ignored");
    // This is no bitmap at all, which shows that a file of that name is enough to have S2 skipped
    // without --replace. The text also lets the test see that not a byte of it changed.
    ScratchFolder::put("S2.bmp", "the lecturer's own photo");

    ToolRun run = runTool({"photos", "in"});
    EXPECT_EQ(run.status, 1) << "S3.jpeg cannot be read\n" << run.out << run.err;
    EXPECT_NE(run.out.find("converted S1.JPG (900x600, "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("turned upright) -> S1.bmp (300x450, "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped S2.png: S2.bmp is there already (--replace"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped S3.jpeg: cannot be read:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped S9.jpg: no student"), std::string::npos) << run.out;
    // The three skipped are S2, S3 and S9; notes.txt is no picture and is not counted. Only S3
    // still lacks a photo: S1 has just been converted, S2 had one already, and S9 is not on the
    // roster.
    EXPECT_NE(run.out.find("1 converted, 3 skipped. Still without a photo (1): S3\n"), std::string::npos) << run.out;
    std::string s1 = ScratchFolder::read("S1.bmp");
    EXPECT_TRUE(isSoundBitmapHeader(s1, s1.size()));
    EXPECT_EQ(ScratchFolder::read("S2.bmp"), "the lecturer's own photo");

    ToolRun replaced = runTool({"photos", "in", ".", "--replace"});
    EXPECT_NE(replaced.out.find("converted S2.png (40x30, "), std::string::npos) << replaced.out;
    std::string s2 = ScratchFolder::read("S2.bmp");
    EXPECT_TRUE(isSoundBitmapHeader(s2, s2.size()));
    // The folder is searched after both runs, each of which met the unreadable S3.jpeg, so neither
    // a failed conversion nor a replaced photo may leave its temporary file behind.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << "temporary file left behind";
}

TEST(Photos, SkipsCutShortAndUnsupportedPicturesWithTheirReasons) {
    ScratchFolder folder;
    ScratchFolder::put("studentList.txt", threeStudents);
    std::filesystem::create_directory("in");
    const std::string jpeg = encodeJpeg(phonePicture(300, 200));
    // The first half of the file still has a proper start, so the picture fails only while its
    // data is being read. That must count as unreadable, or S1.bmp would be made from part of a
    // picture.
    ScratchFolder::put("in/S1.jpg", jpeg.substr(0, jpeg.size() / 2));
    ScratchFolder::put("in/S2.HEIC", "whatever a phone wrote");
    // S2 above is recognised by its extension, whatever it contains. This one is named .jpg and is
    // recognised by its content. S4, below, is not on the roster, yet the reason given is its
    // format and not the missing student.
    ScratchFolder::put("in/S3.jpg", bomb::isoMediaHeader("heic", "mif1heic"));
    ScratchFolder::put("in/S4.avif", "");

    ToolRun run = runTool({"photos", "in"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("skipped S1.jpg: cannot be read: Premature end of JPEG file\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("skipped S2.HEIC: a HEIC/HEIF picture, which is not converted"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("skipped S3.jpg: cannot be read: a HEIC/HEIF picture"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped S4.avif: an AVIF picture"), std::string::npos) << run.out;
    // Four files were skipped but three students are listed, because S4 is a file without a
    // student.
    EXPECT_NE(run.out.find("0 converted, 4 skipped. Still without a photo (3): S1 S2 S3\n"), std::string::npos)
        << run.out;
    EXPECT_FALSE(ScratchFolder::exists("S1.bmp"));
}

TEST(Photos, MapNamesTheFileOfAnId) {
    ScratchFolder folder;
    ScratchFolder::put("studentList.txt", threeStudents);
    std::filesystem::create_directory("in");
    ScratchFolder::put("in/aoife portrait.jpg", encodeJpeg(phonePicture(40, 30)));
    ScratchFolder::put("map.csv", "ID,File\nS1,aoife portrait.jpg\n");
    ToolRun run = runTool({"photos", "in", "--map", "map.csv"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(ScratchFolder::exists("S1.bmp")) << run.out;

    ScratchFolder::put("map.csv", "ID,File\nS7,x.jpg\n");
    ToolRun bad = runTool({"photos", "in", "--map", "map.csv"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("map.csv:2: not \"ID,file name\""), std::string::npos) << bad.out;
}

// An ID of a roster edited by hand that ends in a NUL byte would name the log: "AttendanceRecord.txt\0.bmp".
TEST(Photos, AnIdThatCanNameNoFileIsRefusedAndAFolderIsNoPhoto) {
    ScratchFolder folder;
    // The length must be given: the visible text has 20 characters and the NUL is the 21st. Built
    // from the pointer alone, the string would stop before the NUL and the test would lose its
    // point.
    const std::string nulId("AttendanceRecord.txt\0", 21);
    ScratchFolder::put("studentList.txt", threeStudents + "Eve Byrne," + nulId + ",1,A,MA201\r\n");
    ScratchFolder::put("AttendanceRecord.txt", "S1,MA201,1\r\n");
    std::filesystem::create_directory("in");
    ScratchFolder::put("in/eve.jpg", encodeJpeg(phonePicture(40, 30)));
    // For the run that matches by file name. Without its extension this name equals the ID up to
    // the NUL, so an ID cut short there would match it and lead to the log. --replace is given in
    // both runs so that an existing file is no protection.
    ScratchFolder::put("in/AttendanceRecord.txt.jpg", encodeJpeg(phonePicture(40, 30)));
    ScratchFolder::put("map.csv", "ID,File\n" + nulId + ",eve.jpg\n");
    std::filesystem::create_directory("S2.bmp");

    ToolRun mapped = runTool({"photos", "in", "--map", "map.csv", "--replace"});
    EXPECT_EQ(mapped.status, 1) << mapped.out << mapped.err;
    EXPECT_NE(mapped.out.find("map.csv:2: the ID \"AttendanceRecord.txt\\x00\" holds a NUL byte, so it can name no "
                              "photo file\nNothing converted."),
              std::string::npos)
        << mapped.out;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1,MA201,1\r\n");

    ToolRun byName = runTool({"photos", "in", "--replace"});
    EXPECT_EQ(byName.status, 0) << byName.out << byName.err;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1,MA201,1\r\n");
    // Status 0 although no student got a photo: pictures that belong to nobody are no failure. The
    // ID is listed with its NUL written out as \x00.
    EXPECT_NE(byName.out.find("Still without a photo (4): S1 S2 S3 AttendanceRecord.txt\\x00\n"), std::string::npos)
        << "a folder S2.bmp is no photo\n"
        << byName.out;
}

// Each line holds the roll call's start, module, group, place, ID, status and the time of the
// mark. The first two lines are one roll call and the third is another, held a day later.
const std::string journal =
    "2026-12-15T09:00:03+01:00,MA201,1,1,S1,1,2026-12-15T09:00:10+01:00\r\n"
    "2026-12-15T09:00:03+01:00,MA201,1,2,S2,2,2026-12-15T09:00:14+01:00\r\n"
    "2026-12-16T10:00:00+01:00,MA201,1,1,S1,1,2026-12-16T10:00:07+01:00\r\n";
const std::string log = "S1,MA201,1\r\nS2,MA201,2\r\n,MA201,1\r\nS1,MA201,1\r\nS3,MA201,4\r\n";

class MarkCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ScratchFolder::put("studentList.txt", threeStudents);
        ScratchFolder::put("AttendanceRecord.txt", log);
        ScratchFolder::put("RollCallJournal.txt", journal);
    }
    // GoogleTest builds a new fixture object for each test, and members are constructed before
    // SetUp runs. The scratch folder therefore exists when the three files are put, and no test
    // sees another's corrections.
    ScratchFolder folder;
};

TEST_F(MarkCommands, MarksListsLinesNamesAndTimes) {
    ToolRun run = runTool({"marks", "--id", "S1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1       S1  MA201   Present  Aoife Lynch  2026-12-15T09:00:03+01:00  2026-12-15T09:00:10+01:00"),
              std::string::npos)
        << run.out;
    // S1's two marks are identical text in the log. Only their order tells them apart: the first
    // takes the journal line of the 15th and the second that of the 16th.
    EXPECT_NE(run.out.find("4       S1  MA201   Present  Aoife Lynch  2026-12-16T10:00:00+01:00"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("S2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 of 4 marks shown; 1 lines"), std::string::npos) << run.out;
}

TEST_F(MarkCommands, MarksShowsJournalLinesWithoutMarkAndMarksWithoutJournalLine) {
    // S2's mark taken out of the log by hand: its journal line stays, and is shown as such.
    ScratchFolder::put("AttendanceRecord.txt", "S1,MA201,1\r\n,MA201,1\r\nS1,MA201,1\r\nS3,MA201,4\r\n");
    ToolRun run = runTool({"marks"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t orphans = run.out.find("RollCallJournal.txt whose mark is not in");
    ASSERT_NE(orphans, std::string::npos) << run.out;
    // The search starts at the heading found above, so the row has to stand in the list of journal
    // lines without a mark. Its leading 2 is its line in the journal, not in the log.
    EXPECT_NE(run.out.find("2       S2  MA201   Absent   Brendan Ahern  2026-12-15T09:00:03+01:00  2026-12-15T09:00:14+01:00",
                           orphans),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("3 of 3 marks shown; 1 has no line in"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; 1 line of RollCallJournal.txt without a mark"), std::string::npos) << run.out;

    ToolRun other = runTool({"marks", "--id", "S1"});
    EXPECT_EQ(other.out.find("whose mark is not in"), std::string::npos) << other.out;
}

TEST_F(MarkCommands, AmendChangesTheStatusInLogAndJournalAfterConfirmation) {
    ToolRun declined = runTool({"amend", "2", "late"}, ".", "n\n");
    EXPECT_EQ(declined.status, 1);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);

    // Held open as a roll call's appender or a report holds it: a change made in place shows through it.
    os::FileHandle held;
    ASSERT_EQ(os::openForReading("AttendanceRecord.txt", false, held).code(), 0);
    ToolRun run = runTool({"amend", "2", "late"}, ".", "y\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string amended = "S1,MA201,1\r\nS2,MA201,3\r\n,MA201,1\r\nS1,MA201,1\r\nS3,MA201,4\r\n";
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), amended);
    // One byte more than expected is asked for, so a file that had grown would give a longer
    // result and fail the comparison instead of being cut to a match.
    std::string throughHeld(amended.size() + 1, '\0');
    std::size_t got = 0;
    ASSERT_EQ(os::readAt(held, 0, &throughHeld[0], throughHeld.size(), got).code(), 0);
    EXPECT_EQ(throughHeld.substr(0, got), amended) << "the log was replaced, not changed in place";
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt.bak"), log);
    std::string changedJournal = journal;
    // In "S2,2," the status is the character at offset 3. Searching with the ID in front avoids
    // the place number, which is also 2 on that line.
    changedJournal[changedJournal.find("S2,2,") + 3] = '3';
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), changedJournal);
}

TEST_F(MarkCommands, AmendNeverWritesThroughALinkAtTheJournal) {
    if (*testos::noSymbolicLinks) GTEST_SKIP() << testos::noSymbolicLinks;
    std::filesystem::rename("RollCallJournal.txt", "outside.txt");
    ASSERT_EQ(testos::makeSymbolicLink("outside.txt", "RollCallJournal.txt"), 0);
    // The log is an ordinary file and could be amended, but it must stay as it was too: changing
    // it alone would leave the two files telling different things about S2.
    ToolRun run = runTool({"amend", "2", "late", "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("RollCallJournal.txt: a symbolic link"), std::string::npos) << run.out;
    EXPECT_EQ(ScratchFolder::read("outside.txt"), journal);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);
}

TEST_F(MarkCommands, RemoveByLineAndByRollCallKeepsTheOldLog) {
    ToolRun run = runTool({"remove", "5", "1", "--yes"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S2,MA201,2\r\n,MA201,1\r\nS1,MA201,1\r\n");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt.bak"), log);
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), journal.substr(journal.find('\n') + 1));
    // A log kept from the other users of the folder stays so, and so does its old copy.
    if (!*testos::noPermissionBits) {
        ASSERT_EQ(testos::setPermissions("AttendanceRecord.txt", 0600), 0);
        ASSERT_EQ(testos::setPermissions("RollCallJournal.txt", 0640), 0);
        // With the earlier backup gone the next removal has to create one, so its permissions show
        // what a new copy gets. The log and journal have different modes, which would reveal one
        // being given the other's.
        std::filesystem::remove("AttendanceRecord.txt.bak");
    }

    ToolRun rollCall = runTool({"remove", "--roll-call", "2026-12-16T10:00:00+01:00", "--yes"});
    EXPECT_EQ(rollCall.status, 0) << rollCall.out << rollCall.err;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S2,MA201,2\r\n,MA201,1\r\n");
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"),
              "2026-12-15T09:00:03+01:00,MA201,1,2,S2,2,2026-12-15T09:00:14+01:00\r\n");
    if (!*testos::noPermissionBits) {
        EXPECT_EQ(testos::permissionsOf("AttendanceRecord.txt"), 0600);
        EXPECT_EQ(testos::permissionsOf("AttendanceRecord.txt.bak"), 0600);
        EXPECT_EQ(testos::permissionsOf("RollCallJournal.txt"), 0640);
    }
}

// "remove 1 4" beside a class folder 4 could mean line 4 here or line 1 there: it means neither.
TEST_F(MarkCommands, ALineNumberThatNamesAFolderAndAFolderThatIsNotThereAreUsageErrors) {
    std::filesystem::create_directory("4");
    ScratchFolder::put("4/AttendanceRecord.txt", "S9,MA201,1\r\n");
    const std::vector<UsageErrorCase> cases = {
        {{"remove", "1", "4", "--yes"}, "'4' is a line number and a folder here: give the folder as ./4"},
        {{"remove", "1", "missing", "--yes"}, "class folder 'missing': no such folder"},
        {{"remove", "--roll-call", "2026-12-16T10:00:00+01:00", "missing", "--yes"}, "class folder 'missing': no such folder"},
        {{"amend", "1", "2", "missing", "--yes"}, "class folder 'missing': no such folder"},
        {{"marks", "missing"}, "class folder 'missing': no such folder"},
        {{"remove", "1", "--group", "1", "--yes"}, "--module and --group name a roll call, with --roll-call"},
    };
    expectUsageErrors(cases);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);
    EXPECT_EQ(ScratchFolder::read("4/AttendanceRecord.txt"), "S9,MA201,1\r\n");

    ToolRun there = runTool({"remove", "1", "./4", "--yes"});
    EXPECT_EQ(there.status, 0) << there.out << there.err;
    EXPECT_EQ(ScratchFolder::read("4/AttendanceRecord.txt"), "");
    // Naming "." as the class folder settles the question: 1 and 4 are then both lines of the log
    // here, even with a folder 4 beside it.
    ToolRun here = runTool({"remove", "1", "4", ".", "--yes"});
    EXPECT_EQ(here.status, 0) << here.out << here.err;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S2,MA201,2\r\n,MA201,1\r\nS3,MA201,4\r\n");
}

// Roll calls of two groups started in the same second: the start alone names neither.
TEST_F(MarkCommands, RemoveByRollCallNamesItsModuleAndGroupAndRefusesAnAmbiguousStart) {
    const std::string twoGroups = "2026-12-15T09:00:03+01:00,MA201,1,1,S1,1,2026-12-15T09:00:10+01:00\r\n"
                                  "2026-12-15T09:00:03+01:00,MA201,2,1,S2,2,2026-12-15T09:00:14+01:00\r\n";
    ScratchFolder::put("RollCallJournal.txt", twoGroups);
    const std::string start = "2026-12-15T09:00:03+01:00";
    ToolRun ambiguous = runTool({"remove", "--roll-call", start, "--yes"});
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_NE(ambiguous.err.find("2 roll calls were started at " + start +
                                 ": module MA201 group 1 (1 mark), module MA201 group 2 (1 mark); name one with "
                                 "--module CODE --group G"),
              std::string::npos)
        << ambiguous.err;
    // No such group is an answer about the data, status 1 on standard output. The ambiguous start
    // before it is a usage error, status 2, because the command has to be given differently.
    ToolRun none = runTool({"remove", "--roll-call", start, "--module", "MA201", "--group", "3", "--yes"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("goes with a roll call started " + start + " of module MA201 for group 3"), std::string::npos)
        << none.out;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);

    ToolRun second = runTool({"remove", "--roll-call", start, "--module", "MA201", "--group", "2", "--yes"});
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1,MA201,1\r\n,MA201,1\r\nS1,MA201,1\r\nS3,MA201,4\r\n");
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), twoGroups.substr(0, twoGroups.find('\n') + 1));
    // Once it is the only roll call of that start, the start names it.
    ToolRun first = runTool({"remove", "--roll-call=" + start, "--yes"});
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), "");
}

TEST_F(MarkCommands, MarksAmendAndRemoveReadPastAByteOrderMarkAndKeepIt) {
    const std::string bom = "\xEF\xBB\xBF";
    ScratchFolder::put("AttendanceRecord.txt", bom + log);
    ToolRun marks = runTool({"marks"});
    EXPECT_NE(marks.out.find("1       S1  MA201   Present  Aoife Lynch    2026-12-15T09:00:03+01:00"), std::string::npos)
        << marks.out;
    EXPECT_NE(marks.out.find("4 of 4 marks shown"), std::string::npos) << marks.out;
    ToolRun amend = runTool({"amend", "1", "absent", "--yes"});
    EXPECT_EQ(amend.status, 0) << amend.out << amend.err;
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), bom + "S1,MA201,2\r\n" + log.substr(log.find('\n') + 1));
    ToolRun remove = runTool({"remove", "1", "--yes"});
    EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
    // The byte order mark belongs to the file and not to its first line, so it stays when that
    // line is removed and now stands before S2's.
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), bom + log.substr(log.find('\n') + 1));
}

TEST_F(MarkCommands, RefusesLinesThatAreNoMark) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"remove", "1", "3", "--yes"}, 1, "AttendanceRecord.txt:3: not a well-formed mark"},
        {{"remove", "99", "--yes"}, 1, "AttendanceRecord.txt:99: not a well-formed mark"},
        {{"amend", "3", "1", "--yes"}, 1, "AttendanceRecord.txt:3: not a well-formed mark"},
        {{"amend", "1", "5", "--yes"}, 2, "STATUS is 1 to 4"},
        {{"remove", "--roll-call", "2027-01-01T00:00:00+01:00", "--yes"}, 1, "No mark"},
        {{"remove", "--yes"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
        // Both streams are searched because the refusals about data and the usage errors are not
        // written to the same one.
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    }
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), journal);
}

}  // namespace
