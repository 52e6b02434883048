/*
 * Drives a roll call session from start to end and compares the bytes it leaves in the class list,
 * echo log, attendance log and journal. A test first prepares a start from the roster and the
 * files of earlier roll calls, then begins at the first student, continues or starts again. From
 * there each student has to be brought on show before a press can mark them, and an undo steps
 * back to the student of the last mark. The fixture owns both clocks, so press delays and time
 * stamps are exact. The last large test runs a second process that appends to the same files while
 * marks are being removed.
 */
#include "rollcall/roll_call_session.h"

#include "rollcall/data_files.h"
#include "rollcall/mark_corrections.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

using namespace std::chrono_literals;

// Ann, Cy and Dee have lab group C in the fourth field and take EE401, which makes them places 1,
// 2 and 3. Bob stands between Ann and Cy, so a place counts the students of the class and not the
// roster lines. The last field is the strand: Cy's E keeps him out of strand C, which therefore
// has two students.
const std::string ann = "Ann Lee,S1001,1,C,EE401,EE402,C";
const std::string bob = "Bob Ray,S1002,2,B,EE402,CP";  // not in the class
const std::string cy = "Cy Dunn,S1003,2,C,EE401,E";
const std::string dee = "Dee Fox,S1004,3,C,EE401,EE403,C";
const std::string roster = ann + "\r\n" + bob + "\r\n" + cy + "\r\n" + dee + "\r\n";

// The first two lie on one calendar day and the third on the day before. Only a roll call started
// on the day of the session's clock is offered for continuing, so tests pick between these to turn
// the offer on or off.
const std::string now = "2026-12-15T10:00:03+01:00";  // the calendar of the tests, in their time zone
const std::string earlier = "2026-12-15T09:12:00+01:00";
const std::string yesterday = "2026-12-14T09:12:00+01:00";

// The journal line of a mark of a roll call of EE401, group C.
std::string journalOf(int place, const std::string& id, const std::string& status, const std::string& started = now,
                      const std::string& marked = now) {
    // The first time stamp is when the roll call started and is the same on all its lines; the
    // last is when this mark was made. Start time, module and group together tell one roll call
    // from another.
    return started + ",EE401,C," + std::to_string(place) + "," + id + "," + status + "," + marked + "\r\n";
}

// A roll call of EE401, group C in a folder of its own, with clocks that move only when the test moves them.
class Session : public ::testing::Test {
protected:
    // In the POSIX notation the number is what is added to local time to get UTC, so CET-1 is one
    // hour ahead of it. No summer time rule follows, hence the +01:00 in the expected stamps.
    static void SetUpTestSuite() { testos::setTimeZone("CET-1"); }

    // GoogleTest builds a new fixture object for each test, so each begins with just the roster, a
    // fresh session and both clocks at their first values.
    void SetUp() override { ScratchFolder::put(rosterFile, roster); }

    // A fatal ASSERT can't be used in a function that returns a value. A failure is therefore
    // recorded with EXPECT and an empty start is returned, so the test runs on and its later
    // checks may fail too.
    RollCallStart prepare() {
        Result<RollCallStart> start = session.prepare("EE401", GroupKind::lab, "C");
        EXPECT_TRUE(start.ok()) << start.status().message();
        return start.ok() ? *start : RollCallStart{};
    }

    // Starts the roll call at its first student and shows them.
    void startAtFirst() {
        // ASSERT returns from this helper only, not from the test that called it. After a failed
        // start nobody is shown, and the test's own checks carry on.
        const Status begun = session.startAtFirst(prepare());
        ASSERT_TRUE(begun.ok()) << begun.message();
        showNext();
    }

    // Needed after a start, a saved mark or a successful undo, because none of these puts the next
    // student on show by itself here. The session moves first and is then told that the student is
    // visible; the delay before a press counts is measured from that appearance.
    void showNext() {
        session.advance();
        session.studentAppeared();
    }

    // A press of "Next" a second after the last event, as a lecturer who looked at the student would.
    MarkOutcome press(const std::string& status = "1", const std::string& module = "EE401") {
        // One second is well past the 300 ms that a student must have been on show. Without this
        // step the press would fall on the very moment of the appearance and be ignored.
        steady += 1s;
        return session.mark(status, module);
    }

    // Marks the student on show and shows the next one, as the window does with a mark that is saved.
    void markAndGoOn(const std::string& status = "1") {
        // Goes on only when the mark was done, since ASSERT leaves the helper otherwise. Tests
        // that expect another outcome call press() instead and decide for themselves whether to
        // move on.
        const MarkOutcome outcome = press(status);
        ASSERT_EQ(outcome.kind, MarkOutcome::done) << outcome.failure.message();
        showNext();
    }

    // Members are built in this order and destroyed in reverse, so the folder and both clock
    // values exist before the session and outlive it. The clocks capture the fixture and read its
    // members at each call, so changing steady or calendar in a test takes effect at the session's
    // next look at the time.
    ScratchFolder folder;
    SteadyTime steady{};
    std::time_t calendar = 1797325203;  // 2026-12-15T09:00:03Z
    RollCallSession session{RollCallClocks{[this] { return steady; }, [this] { return calendar; }}};
};

// Covers the plain path through all three students. The class list ends without a line break after
// its closing entry, while the echo log, written line by line, has one.
TEST_F(Session, WholeRollCallWritesEachMarkWithItsJournalLine) {
    startAtFirst();
    EXPECT_EQ(ScratchFolder::read(classListFile), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List");
    EXPECT_EQ(session.student().name, "Ann Lee");
    EXPECT_EQ(session.place(), 1);
    EXPECT_EQ(session.startedAt(), now);
    markAndGoOn("1");
    // Moves the clock after Ann's mark, so the journal must show two different times: places 2 and
    // 3 carry 10:01:03 as the time of the mark, yet all three lines keep 10:00:03 as the start.
    calendar += 60;  // the next marks a minute later
    markAndGoOn("2");
    markAndGoOn("4");
    EXPECT_FALSE(session.student().onShow);
    EXPECT_EQ(session.student().name, endOfListName);

    // At the end of the list the outcome is still done, so a caller can't take done as proof that
    // a line was written. The log read next holds three lines, not four.
    EXPECT_EQ(press().kind, MarkOutcome::done) << "a press past the end moves on without a mark";
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\nS1003,EE401,2\r\nS1004,EE401,4\r\n");
    const std::string aMinuteLater = "2026-12-15T10:01:03+01:00";
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile),
              journalOf(1, "S1001", "1") + journalOf(2, "S1003", "2", now, aMinuteLater) +
                  journalOf(3, "S1004", "4", now, aMinuteLater));
    EXPECT_EQ(ScratchFolder::read(echoLogFile), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List\r\n");
}

// With no roll call, ignored comes before the check of the status: even "0000", which gives
// noStatus once a student is on show, is passed over silently.
TEST_F(Session, PressesBeforeAnyRollCallAreIgnored) {
    EXPECT_EQ(press().kind, MarkOutcome::ignored);
    EXPECT_EQ(press("0000").kind, MarkOutcome::ignored) << "no status, yet nothing to say before a roll call";
    EXPECT_FALSE(ScratchFolder::exists(attendanceLogFile));
}

// The limit is inclusive: a press 299 ms after the appearance is ignored and one at 300 ms counts.
// The delay is judged before the status, so "0000" at 120 ms gives ignored and at 300 ms noStatus.
TEST_F(Session, PressTooSoonAfterTheStudentAppearedDoesNothing) {
    startAtFirst();
    struct Press {
        std::chrono::milliseconds afterTheStudentAppeared;
        const char* status;
        MarkOutcome::Kind kind;
    };
    // The rows run in order on one session. The fifth marks Ann and brings up Cy, so the 1 ms of
    // the sixth is counted from Cy's appearance; the seventh marks Cy and leaves Dee on show.
    const Press presses[] = {
        {120ms, "0000", MarkOutcome::ignored},  // too soon even to say that no status is chosen
        {300ms, "0000", MarkOutcome::noStatus},
        {0ms, "1", MarkOutcome::ignored},
        {299ms, "1", MarkOutcome::ignored},
        {300ms, "1", MarkOutcome::done},
        {1ms, "1", MarkOutcome::ignored},
        {5000ms, "1", MarkOutcome::done},
    };
    std::string log;
    int marks = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE(p.afterTheStudentAppeared.count());
        // Set from the appearance rather than added to the last value, so a row's delay doesn't
        // depend on the rows before it. The clock even goes back between the second row and the
        // third, from 300 ms to 0.
        steady = session.shownAt() + p.afterTheStudentAppeared;
        const MarkOutcome outcome = session.mark(p.status, "EE401");
        EXPECT_EQ(outcome.kind, p.kind);
        if (outcome.kind == MarkOutcome::done) {
            // The first mark done is Ann's and the second Cy's, so the count before the increment
            // picks the id. The whole log is compared after each row, which also shows that
            // ignored presses add nothing.
            log += (marks++ == 0 ? "S1001" : "S1003") + std::string(",EE401,1\r\n");
            showNext();
        }
        EXPECT_EQ(ScratchFolder::read(attendanceLogFile), log);
    }
    EXPECT_EQ(session.student().id, "S1004");
}

// A comma in the module number would add a field to the log line, so the mark is refused before
// either file is created. Ann stays on show, and the last press shows that she can still be
// marked.
TEST_F(Session, PressThatCannotMarkKeepsTheStudentAndWritesNothing) {
    startAtFirst();
    MarkOutcome outcome = press("0000");
    EXPECT_EQ(outcome.kind, MarkOutcome::noStatus);
    outcome = press("1", "EE,401");
    EXPECT_EQ(outcome.kind, MarkOutcome::refused);
    EXPECT_EQ(outcome.problem, RecordProblem::separatorInModuleNumber);
    EXPECT_FALSE(ScratchFolder::exists(attendanceLogFile));
    EXPECT_FALSE(ScratchFolder::exists(rollCallJournalFile));
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(press().kind, MarkOutcome::done);
}

TEST_F(Session, LogThatCannotBeWrittenKeepsTheStudentOnShow) {
    startAtFirst();
    // A directory under the log's name makes writing fail whatever the user's permissions are.
    // Other tests use the same trick for the roster, the journal and the class list.
    ASSERT_TRUE(std::filesystem::create_directory(attendanceLogFile));
    const MarkOutcome outcome = press();
    EXPECT_EQ(outcome.kind, MarkOutcome::notSaved);
    EXPECT_FALSE(outcome.failure.ok());
    EXPECT_EQ(outcome.failure.file(), attendanceLogFile);
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(session.place(), 1);
    // The mark has to be in the log before its journal line is written. In the other order a
    // failed append would leave a journal line that tells of a mark nobody made.
    EXPECT_FALSE(ScratchFolder::exists(rollCallJournalFile)) << "a journal line without its mark";

    std::filesystem::remove(attendanceLogFile);
    markAndGoOn();  // the lecturer retries
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\n");
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalOf(1, "S1001", "1"));
    EXPECT_EQ(session.student().id, "S1003");
}

// The journal is secondary: when it can't be written the mark still counts as done, and the
// trouble comes back in journalFailure instead of failure. It is told at the first mark only, and
// that memory belongs to the session, so a second roll call doesn't tell it again.
TEST_F(Session, JournalThatCannotBeWrittenIsToldOnceASessionAndTheMarksGoOn) {
    ASSERT_TRUE(std::filesystem::create_directory(rollCallJournalFile));
    startAtFirst();
    MarkOutcome outcome = press();
    EXPECT_EQ(outcome.kind, MarkOutcome::done);
    EXPECT_FALSE(outcome.journalFailure.ok());
    EXPECT_EQ(outcome.journalFailure.file(), rollCallJournalFile);
    showNext();
    outcome = press();
    EXPECT_EQ(outcome.kind, MarkOutcome::done);
    EXPECT_TRUE(outcome.journalFailure.ok()) << "told twice";

    startAtFirst();  // a new roll call in the same session
    outcome = press();
    EXPECT_EQ(outcome.kind, MarkOutcome::done);
    EXPECT_TRUE(outcome.journalFailure.ok()) << "told again by the next roll call";
    // Starting at the first student leaves earlier marks alone, so Ann's line stands twice. Only
    // startAgain removes marks.
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\nS1003,EE401,1\r\nS1001,EE401,1\r\n");
}

// The log line of a mark of EE401.
std::string markOf(const std::string& id, const std::string& status = "1") {
    // A log line has neither a time nor a group, so by itself it can't tell which roll call it
    // belongs to. The tests put the matching journal line beside it when that matters.
    return id + ",EE401," + status + "\r\n";
}

// What the journal and the log hold when "Start Roll Call" is pressed, and where the roll call would go on.
struct ResumeCase {
    // One starting state of the two files with the offer expected from it. The counts default to
    // 0, so a case names them only when it expects something else.
    const char* name;
    std::string journal;  // none when empty
    std::string log;
    // Places count from 1, and 0 means that there is nothing to continue.
    int placeToContinue;
    std::string student;  // the name of the student at that place
    int markedStudents = 0;
    // Journal lines of the offered roll call that have no matching mark in the log. It stays 0
    // when nothing is offered, even if such lines exist, as in ForgedJournalWithNoLog.
    int journalLinesWithoutMark = 0;
    // Journal lines whose start time lies after the session's clock. They are counted but take no
    // part in the choice of the roll call to continue.
    int laterThanNow = 0;
};

// GoogleTest finds this by the type of its argument and prints the case's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

class Resume : public Session, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, OffersTheFirstUnmarkedStudentOfTodaysUnfinishedRollCall) {
    const ResumeCase& c = GetParam();
    // An empty text means that the file isn't made at all, so absent files are covered as well as
    // filled ones. The check further down then shows that preparing doesn't create a journal.
    if (!c.journal.empty()) ScratchFolder::put(rollCallJournalFile, c.journal);
    if (!c.log.empty()) ScratchFolder::put(attendanceLogFile, c.log);
    const RollCallStart start = prepare();
    EXPECT_TRUE(start.journal.ok()) << start.journal.message();
    EXPECT_EQ(start.students, 3);
    EXPECT_EQ(start.now, now);
    EXPECT_EQ(start.placeToContinue, c.placeToContinue);
    EXPECT_EQ(start.continuedName, c.student);
    // Each case with an offer has its stopped roll call start at this same time, so the expected
    // text follows from the place alone.
    EXPECT_EQ(start.continuedStartedAt, c.placeToContinue ? earlier : "");
    EXPECT_EQ(start.markedStudents, c.markedStudents);
    EXPECT_EQ(start.journalLinesWithoutMark, c.journalLinesWithoutMark);
    EXPECT_EQ(start.laterThanNow, c.laterThanNow);
    EXPECT_EQ(ScratchFolder::exists(rollCallJournalFile), !c.journal.empty()) << "a journal was made";
    EXPECT_FALSE(ScratchFolder::exists(classListFile)) << "written before the roll call starts";
}

const std::string later = "2026-12-15T11:30:00+01:00";  // after the tests' now

// With places 1 and 3 marked, the offer is 2, the first gap, and not the place after the last
// mark. A journal line counts only if the log has its mark with the same status: S1001 journalled
// as 1 but logged as 2 gives no offer. The id must also still stand at its place, so S1003
// journalled at place 1, now Ann's, gives none either. A last line cut short is passed over
// without being counted. A later roll call that reached the end hides an earlier one that stopped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resume,
    ::testing::Values(
        ResumeCase{"NoJournal", "", "", 0, ""},
        ResumeCase{"StoppedShortToday", journalOf(1, "S1001", "1", earlier), markOf("S1001"), 2, "Cy Dunn", 1},
        ResumeCase{"MarkedOutOfOrder", journalOf(2, "S1003", "1", earlier) + journalOf(1, "S1001", "1", earlier),
                   markOf("S1003") + markOf("S1001"), 3, "Dee Fox", 2},
        ResumeCase{"GapLeftInTheMiddle", journalOf(1, "S1001", "1", earlier) + journalOf(3, "S1004", "2", earlier),
                   markOf("S1001") + markOf("S1004", "2"), 2, "Cy Dunn", 2},
        ResumeCase{"StartedYesterday", journalOf(1, "S1001", "1", yesterday), markOf("S1001"), 0, ""},
        ResumeCase{"ReachedTheEnd",
                   journalOf(1, "S1001", "1", earlier) + journalOf(2, "S1003", "1", earlier) +
                       journalOf(3, "S1004", "1", earlier),
                   markOf("S1001") + markOf("S1003") + markOf("S1004"), 0, ""},
        ResumeCase{"MarkedIdsMovedSince", journalOf(1, "S1003", "1", earlier), markOf("S1003"), 0, ""},
        ResumeCase{"OtherGroupStoppedShort", earlier + ",EE401,A,1,S1001,1," + earlier + "\r\n", markOf("S1001"), 0,
                   ""},
        ResumeCase{"LaterRollCallReachedTheEnd",
                   journalOf(1, "S1001", "1", earlier) + journalOf(1, "S1001", "1", "2026-12-15T09:40:00+01:00") +
                       journalOf(2, "S1003", "1", "2026-12-15T09:40:00+01:00") +
                       journalOf(3, "S1004", "1", "2026-12-15T09:40:00+01:00"),
                   markOf("S1001") + markOf("S1001") + markOf("S1003") + markOf("S1004"), 0, ""},
        // The journal tells of marks that the log does not hold: those students were never marked.
        ResumeCase{"JournalLineWhoseMarkIsNotInTheLog",
                   journalOf(1, "S1001", "1", earlier) + journalOf(2, "S1003", "2", earlier), markOf("S1001"), 2,
                   "Cy Dunn", 1, 1},
        ResumeCase{"ForgedJournalWithNoLog", journalOf(1, "S1001", "1", earlier) + journalOf(2, "S1003", "1", earlier),
                   "", 0, ""},
        ResumeCase{"MarkWithAnotherStatusInTheLog", journalOf(1, "S1001", "1", earlier), markOf("S1001", "2"), 0, ""},
        ResumeCase{"StartTimeInTheFuture",
                   journalOf(1, "S1001", "1", earlier) + journalOf(1, "S1001", "1", later) +
                       journalOf(2, "S1003", "1", later),
                   markOf("S1001") + markOf("S1001") + markOf("S1003"), 2, "Cy Dunn", 1, 0, 2},
        ResumeCase{"LastLineCutShort",
                   journalOf(1, "S1001", "1", earlier) + earlier + ",EE401,C,2,S1003,1,2026-12-15T09:1",
                   markOf("S1001"), 2, "Cy Dunn", 1}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(Session, TodayIsTheCalendarsDay) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    calendar += 24 * 60 * 60;
    EXPECT_EQ(prepare().placeToContinue, 0);
}

// The marks made after continuing carry the first start time and the present time of marking. All
// three journal lines thus belong to one roll call, and a further interruption would find them
// together.
TEST_F(Session, ContinuingGoesOnAtThePlaceAndKeepsTheFirstStartTime) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    ScratchFolder::put(attendanceLogFile, markOf("S1001"));
    const RollCallStart start = prepare();
    ASSERT_EQ(start.placeToContinue, 2);
    ASSERT_TRUE(session.continueAt(start).ok());
    showNext();
    EXPECT_EQ(session.student().id, "S1003");
    EXPECT_EQ(session.place(), 2);
    EXPECT_EQ(session.startedAt(), earlier);
    // Checked before any further mark, when only Cy has been shown. Ann was called before the
    // interruption and must not be echoed a second time.
    EXPECT_EQ(ScratchFolder::read(echoLogFile), cy + "\r\n") << "the students passed over were echoed";
    markAndGoOn("2");
    markAndGoOn("3");
    EXPECT_FALSE(session.student().onShow);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalOf(1, "S1001", "1", earlier) +
                                                            journalOf(2, "S1003", "2", earlier) +
                                                            journalOf(3, "S1004", "3", earlier));
}

// Place 3 was marked before place 2, so going on from Cy can't simply mean the next place: the
// session has to skip Dee and come straight to the end of the list.
TEST_F(Session, ContinuingPassesOverEveryStudentAlreadyMarked) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier) + journalOf(3, "S1004", "2", earlier));
    ScratchFolder::put(attendanceLogFile, markOf("S1001") + markOf("S1004", "2"));
    const RollCallStart start = prepare();
    ASSERT_EQ(start.placeToContinue, 2);
    ASSERT_TRUE(session.continueAt(start).ok());
    showNext();
    EXPECT_EQ(session.student().id, "S1003");
    markAndGoOn("3");
    EXPECT_FALSE(session.student().onShow) << "Dee Fox, marked before, is not called again";
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), markOf("S1001") + markOf("S1004", "2") + markOf("S1003", "3"));
    EXPECT_EQ(ScratchFolder::read(echoLogFile), cy + "\r\nEnd of List\r\n");
}

// Four marks stand in the log, and the journal tells which two belong to the stopped roll call.
// Ann has one from yesterday with status 2 and one from today with status 1; only today's goes,
// along with Cy's. The other group's mark stays although its module and day are the same.
TEST_F(Session, StartingAgainRemovesTheStoppedRollCallsMarksAndNoOther) {
    const std::string otherDay = journalOf(1, "S1001", "2", yesterday);
    const std::string otherGroup = earlier + ",EE401,A,1,S1002,1," + earlier + "\r\n";
    ScratchFolder::put(rollCallJournalFile,
                       otherDay + journalOf(1, "S1001", "1", earlier) + otherGroup + journalOf(2, "S1003", "4", earlier));
    const std::string oldLog = markOf("S1001", "2") + markOf("S1001") + markOf("S1002") + markOf("S1003", "4");
    ScratchFolder::put(attendanceLogFile, oldLog);
    const RollCallStart start = prepare();
    ASSERT_EQ(start.placeToContinue, 3);
    // The start carries the marks found while preparing, and startAgain gets the same object back
    // to know what to remove.
    EXPECT_EQ(start.continuedMarks.size(), 2u);

    ASSERT_TRUE(session.startAgain(start).ok());
    showNext();
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(session.startedAt(), now);
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), markOf("S1001", "2") + markOf("S1002"));
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), otherDay + otherGroup);
    // The backup holds the log as it was before the removal, all four lines.
    EXPECT_EQ(ScratchFolder::read(std::string(attendanceLogFile) + ".bak"), oldLog) << "the old log is kept";
    markAndGoOn();
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), markOf("S1001", "2") + markOf("S1002") + markOf("S1001"));
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), otherDay + otherGroup + journalOf(1, "S1001", "1"));
}

TEST_F(Session, StartingAgainThatCannotRemoveTheMarksStartsNothing) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    ScratchFolder::put(attendanceLogFile, markOf("S1001"));
    const RollCallStart start = prepare();
    ASSERT_EQ(start.placeToContinue, 2);
    // The log is replaced only after prepare() has read it, so the offer is valid and the failure
    // comes from the removal itself. Had it been a directory from the beginning, there would be no
    // marks to match and no place 2.
    std::filesystem::remove(attendanceLogFile);
    ASSERT_TRUE(std::filesystem::create_directory(attendanceLogFile));
    const Status begun = session.startAgain(start);
    EXPECT_FALSE(begun.ok());
    // Removing the old marks comes before everything else. If it fails, the journal keeps its
    // lines, no class list is written and no roll call runs, so the stopped one can still be
    // offered.
    EXPECT_FALSE(session.started());
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalOf(1, "S1001", "1", earlier));
    EXPECT_FALSE(ScratchFolder::exists(classListFile));
}

// Undo takes back one mark at a time, newest first, and ends at this roll call's first mark. Ann's
// older line has the same id and module, so a removal that went by those alone could hit the wrong
// one.
TEST_F(Session, UndoWalksBackThroughThisRollCallsMarksOnly) {
    const std::string before = markOf("S1001", "4");  // a mark of another roll call, without a journal line
    ScratchFolder::put(attendanceLogFile, before);
    startAtFirst();
    EXPECT_FALSE(session.markToUndo().has_value());
    markAndGoOn("2");
    calendar += 60;
    markAndGoOn("3");
    const std::string appendedMeanwhile = "S9999,EE402,1\r\n";  // another window's mark
    // Puts a foreign line after Cy's mark. Undo must take Cy's line out of the middle; cutting off
    // the end of the log would lose the other window's mark.
    ScratchFolder::put(attendanceLogFile, ScratchFolder::read(attendanceLogFile) + appendedMeanwhile);

    ASSERT_TRUE(session.markToUndo().has_value());
    EXPECT_EQ(session.markToUndo()->name, "Cy Dunn");
    EXPECT_EQ(session.markToUndo()->status, "3");
    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::undone);
    showNext();
    EXPECT_EQ(session.student().id, "S1003") << "the student of the mark undone is shown again";
    EXPECT_EQ(session.place(), 2);
    // With Cy's mark gone, the last mark named is Ann's again. The escapes are a middle dot and a
    // dash, and status 2 reads as Absent.
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 2 of 3 \u00b7 last: Ann Lee \u2014 Absent");
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), before + markOf("S1001", "2") + appendedMeanwhile);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalOf(1, "S1001", "2"));

    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::undone);
    showNext();
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(session.place(), 1);
    // Nothing changes in this case, so no showNext() follows: Ann is still on show and can be
    // marked right away.
    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::nothing) << "the mark of another roll call stays";
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), before + appendedMeanwhile);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), "");

    // A mark made again goes to the end of the log, behind the foreign line, and not back to where
    // the undone one stood.
    markAndGoOn("1");
    EXPECT_EQ(session.student().id, "S1003");
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), before + appendedMeanwhile + markOf("S1001"));
}

// No student is on show at the end of the list, yet undo still works there and goes back to place
// 3. The new status replaces the old one, so the log holds one line for Dee.
TEST_F(Session, UndoAtTheEndOfTheListShowsTheLastStudentAgain) {
    startAtFirst();
    markAndGoOn();
    markAndGoOn();
    markAndGoOn("2");
    ASSERT_FALSE(session.student().onShow);
    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::undone);
    showNext();
    EXPECT_EQ(session.student().id, "S1004");
    markAndGoOn("4");
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), markOf("S1001") + markOf("S1003") + markOf("S1004", "4"));
}

// The session didn't make Ann's mark itself; continuing takes it over from the files so that undo
// can reach it. The first undo removes Cy's new mark, the second Ann's old one, after which both
// files exist but are empty.
TEST_F(Session, UndoReachesTheMarksMadeBeforeAnInterruption) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "2", earlier));
    ScratchFolder::put(attendanceLogFile, markOf("S1001", "2"));
    ASSERT_TRUE(session.continueAt(prepare()).ok());
    showNext();
    markAndGoOn();
    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::undone);
    showNext();
    ASSERT_TRUE(session.markToUndo().has_value());
    EXPECT_EQ(session.markToUndo()->name, "Ann Lee");
    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::undone);
    showNext();
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "");
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), "");
}

// The mark is already gone, so there is nothing to remove, but the session steps back all the
// same. Otherwise Ann would stay without a mark and not be called again.
TEST_F(Session, UndoOfAMarkCorrectedMeanwhileShowsTheStudentAgain) {
    startAtFirst();
    markAndGoOn("2");
    ScratchFolder::put(attendanceLogFile, "");  // removed by a correction elsewhere
    ScratchFolder::put(rollCallJournalFile, "");
    EXPECT_EQ(session.undoLastMark().kind, UndoOutcome::notInLog);
    showNext();
    EXPECT_EQ(session.student().id, "S1001");
}

// A failed undo leaves both the session and its list of marks unchanged, so it can be tried again.
// No showNext() is called, since Cy never left the screen.
TEST_F(Session, UndoThatCannotCorrectTheLogKeepsTheMark) {
    startAtFirst();
    markAndGoOn("2");
    std::filesystem::remove(attendanceLogFile);
    ASSERT_TRUE(std::filesystem::create_directory(attendanceLogFile));
    const UndoOutcome outcome = session.undoLastMark();
    EXPECT_EQ(outcome.kind, UndoOutcome::failed);
    EXPECT_EQ(outcome.failure.file(), attendanceLogFile);
    EXPECT_TRUE(session.markToUndo().has_value()) << "still there to undo";
    EXPECT_EQ(session.student().id, "S1003") << "the roll call stays where it was";
}

// Without the roster there is no class to call, so prepare() itself fails. The status keeps the
// system's error number, here the one for reading a directory as a file.
TEST_F(Session, RosterThatCannotBeReadStartsNothing) {
    std::filesystem::remove(rosterFile);
    ASSERT_TRUE(std::filesystem::create_directory(rosterFile));
    const Result<RollCallStart> start = session.prepare("EE401", GroupKind::lab, "C");
    ASSERT_FALSE(start.ok());
    EXPECT_EQ(start.status().file(), rosterFile);
    EXPECT_EQ(start.status().code(), EISDIR);
    EXPECT_FALSE(ScratchFolder::exists(classListFile));
}

// Unlike the roster, an unreadable journal doesn't fail prepare(): the trouble is put in the
// journal field of a valid start. All that is lost is the offer to continue.
TEST_F(Session, JournalThatCannotBeReadIsToldAndTheRollCallCanStart) {
    ASSERT_TRUE(std::filesystem::create_directory(rollCallJournalFile));
    const RollCallStart start = prepare();
    EXPECT_FALSE(start.journal.ok());
    EXPECT_EQ(start.journal.file(), rollCallJournalFile);
    EXPECT_EQ(start.journal.code(), EISDIR);
    EXPECT_EQ(start.placeToContinue, 0);
    ASSERT_TRUE(session.startAtFirst(start).ok());
    showNext();
    EXPECT_EQ(session.student().id, "S1001");
}

// The new class list must be written before the session gives up its present roll call. The roster
// now holds only Bob, yet Dee still comes after Cy, so a running roll call goes by the students it
// took at its start and not by the file.
TEST_F(Session, ClassListThatCannotBeWrittenLeavesTheRollCallAsItWas) {
    startAtFirst();
    markAndGoOn();
    ASSERT_TRUE(std::filesystem::remove(classListFile));
    ASSERT_TRUE(std::filesystem::create_directory(classListFile));
    ScratchFolder::put(rosterFile, bob + "\r\n");

    Result<RollCallStart> other = session.prepare("EE402", GroupKind::lab, "B");
    ASSERT_TRUE(other.ok());
    const Status begun = session.startAtFirst(*other);
    EXPECT_FALSE(begun.ok());
    EXPECT_EQ(begun.file(), classListFile);
    EXPECT_EQ(session.student().id, "S1003");
    EXPECT_EQ(session.place(), 2);
    markAndGoOn();
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\nS1003,EE401,1\r\n");
    EXPECT_EQ(session.student().id, "S1004");
}

TEST_F(Session, ProgressLineSaysThePlaceAndTheLastSavedMark) {
    EXPECT_EQ(session.progressLine(), "") << "before any roll call";
    startAtFirst();
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 1 of 3");
    markAndGoOn("2");
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 2 of 3 \u00b7 last: Ann Lee \u2014 Absent");
    // An empty module number is refused like one with a comma. Cy stays on show at place 2, and
    // the line still names Ann's mark as the last saved.
    EXPECT_EQ(press("2", "").kind, MarkOutcome::refused);
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 2 of 3 \u00b7 last: Ann Lee \u2014 Absent")
        << "a mark that was refused is not the last";
    markAndGoOn("4");
    markAndGoOn("3");
    EXPECT_EQ(session.progressLine(),
              "EE401 \u00b7 lab group C \u00b7 end of the list of 3 \u00b7 last: Dee Fox \u2014 Late");
}

// The session remembers Ann as Absent from its own roll call, while the files are then rewritten
// to say 4, Excused. The line must follow the files that the continued roll call came from, not
// what was left in memory.
TEST_F(Session, ProgressLineOfAContinuedRollCallTellsTheLastMarkBeforeTheInterruption) {
    startAtFirst();
    markAndGoOn("2");
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "4", earlier));
    ScratchFolder::put(attendanceLogFile, markOf("S1001", "4"));
    ASSERT_TRUE(session.continueAt(prepare()).ok());
    showNext();
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 2 of 3 \u00b7 last: Ann Lee \u2014 Excused");
}

// Another window's roll call in the same folder: appends marks of its class, with their journal lines, until
// the test is done, then writes how many it appended.
int appendAnotherClass() {
    // The ids A0, A1 and so on are unique, so a line lost or written twice can be found later by
    // its id. The upper limit ends the loop even if the stop file never appears.
    int i = 0;
    for (; i < 100000 && !ScratchFolder::exists("stop"); ++i) {
        const std::string id = "A" + std::to_string(i);
        const std::string line = "2026-12-15T09:00:00+01:00,MA201,1," + std::to_string(i + 1) + "," + id +
                                 ",1,2026-12-15T09:00:01+01:00\r\n";
        const AppendOutcome outcome =
            appendLineWithCompanion(attendanceLogFile, attendanceRecord(id, "MA201", "1"), rollCallJournalFile, line);
        // Leaves without writing the count. The result reaches the test as the value of wait(),
        // which it checks before it reads that count.
        if (!outcome.line.ok() || !outcome.companion.ok()) return 1;
    }
    ScratchFolder::put("appended", std::to_string(i));
    return 0;
}

// Set up while the program starts, outside any test. The name has to be the same as the one given
// to testos::Child below.
const bool anotherWindowRole = testos::childRole("another-window", appendAnotherClass);

// Undo and startAgain rewrite files to which another process is appending. Even rounds are plain;
// odd ones first stop after two marks of status 4 and start again. Both kinds end with Ann 1, Cy 2
// and Dee 3, so after 12 rounds each of these must stand 12 times, and any 4 still in the log is a
// mark that should have been removed.
TEST_F(Session, UndoAndStartingAgainBesideAnotherWindowLoseAndDoubleNothing) {
    testos::Child another("another-window");
    ASSERT_TRUE(another.started());
    constexpr int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        // Gives each roll call a start time of its own. With equal times the journal lines of two
        // rounds would look like one roll call.
        calendar += 60;  // each roll call starts a minute after the last
        if (round % 2 == 1) {
            // Stopped short after two marks, and started again.
            startAtFirst();
            markAndGoOn("4");
            markAndGoOn("4");
            calendar += 60;
            const RollCallStart start = prepare();
            ASSERT_EQ(start.placeToContinue, 3) << "round " << round;
            ASSERT_EQ(start.continuedMarks.size(), 2u);
            ASSERT_TRUE(session.startAgain(start).ok());
            showNext();
        } else {
            startAtFirst();
        }
        markAndGoOn("1");
        markAndGoOn("4");
        markAndGoOn("4");
        // Takes back the 4s of Dee and then Cy while Ann's 1 stays. Cy is therefore on show
        // afterwards and gets the final 2.
        for (int undo = 0; undo < 2; ++undo) {
            const UndoOutcome outcome = session.undoLastMark();
            ASSERT_EQ(outcome.kind, UndoOutcome::undone) << outcome.failure.message();
            ASSERT_TRUE(outcome.failure.ok()) << outcome.failure.message();
            showNext();
        }
        ASSERT_EQ(session.student().id, "S1003");
        markAndGoOn("2");
        markAndGoOn("3");
    }
    // Has to come before wait(): the other process looks for this file to know when to end, and
    // writes its count only then.
    ScratchFolder::put("stop", "");
    ASSERT_EQ(another.wait(), 0) << "an append of the other window failed";

    const int appended = std::stoi(ScratchFolder::read("appended"));
    MarkFiles files = readMarkFiles("");
    const MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    std::map<std::string, int> others, ours;
    int withoutJournal = 0;
    // The other window's marks are counted by id alone, this one's by id and status, so that a
    // leftover 4 shows up as a key of its own, such as "S1001,4".
    for (const Mark& mark : log.marks) {
        ++(mark.module == "MA201" ? others[std::string(mark.id)]
                                  : ours[std::string(mark.id) + "," + std::string(mark.status)]);
        // Counts a mark that has no journal line, shown by 0, or one paired with a line for
        // another student or status. Either would mean that the two files had come apart.
        withoutJournal += mark.journalLine == 0 || mark.journal.id != mark.id || mark.journal.status != mark.status;
    }
    EXPECT_EQ(log.notMarks, 0u);
    EXPECT_EQ(withoutJournal, 0);
    // Together with the check above this works in both directions: each mark has its line, and no
    // line remains whose mark was removed.
    EXPECT_EQ(log.journalLines.size(), log.marks.size()) << "journal lines of removed marks were left behind";
    EXPECT_EQ(ours, (std::map<std::string, int>{{"S1001,1", rounds}, {"S1003,2", rounds}, {"S1004,3", rounds}}));
    int lost = 0, doubled = 0;
    for (int i = 0; i < appended; ++i) {
        // The lookup adds a missing id with count 0, which is then counted as lost. After the loop
        // the map holds at least the ids from 0 up to the count, so a larger size means an id that
        // was never reported as appended.
        const int n = others["A" + std::to_string(i)];
        lost += n == 0;
        doubled += n > 1;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(static_cast<int>(others.size()), appended);
    std::cout << appended << " marks of another window appended meanwhile\n";
}

// Module numbers are compared with their case, so "ee401" finds no student. That isn't a failure:
// the start is valid with 0 students and carries a text that suggests the right number.
TEST_F(Session, ClassWithoutStudentsIsExplained) {
    EXPECT_EQ(prepare().noStudent, "") << "a class with students";
    const Result<RollCallStart> start = session.prepare("ee401", GroupKind::lab, "C");
    ASSERT_TRUE(start.ok()) << start.status().message();
    EXPECT_NE(start->noStudent.find("Did you mean EE401?"), std::string::npos) << start->noStudent;
    EXPECT_EQ(start->students, 0);
}

// The same letter C means something else here: as a strand it is matched against the last roster
// field, which leaves Ann and Dee, hence "1 of 2". The line shows the button's text "Comm." in
// place of the letter.
TEST_F(Session, ProgressLineNamesAStrandByItsButton) {
    ASSERT_TRUE(session.startAtFirst(*session.prepare("EE401", GroupKind::strand, "C")).ok());
    showNext();
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 strand Comm. \u00b7 1 of 2");
}

}  // namespace
