#include "rollcall/roll_call_session.h"

#include "rollcall/data_files.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string ann = "Ann Lee,S1001,1,C,EE401,EE402,C";
const std::string bob = "Bob Ray,S1002,2,B,EE402,CP";  // not in the class
const std::string cy = "Cy Dunn,S1003,2,C,EE401,E";
const std::string dee = "Dee Fox,S1004,3,C,EE401,EE403,C";
const std::string roster = ann + "\r\n" + bob + "\r\n" + cy + "\r\n" + dee + "\r\n";

const std::string now = "2026-12-15T10:00:03+01:00";  // the calendar of the tests, in their time zone
const std::string earlier = "2026-12-15T09:12:00+01:00";
const std::string yesterday = "2026-12-14T09:12:00+01:00";

// The journal line of a mark of a roll call of EE401, group C.
std::string journalOf(int place, const std::string& id, const std::string& status, const std::string& started = now,
                      const std::string& marked = now) {
    return started + ",EE401,C," + std::to_string(place) + "," + id + "," + status + "," + marked + "\r\n";
}

// A roll call of EE401, group C in a folder of its own, with clocks that move only when the test moves them.
class Session : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testos::setTimeZone("CET-1"); }

    void SetUp() override { ScratchFolder::put(rosterFile, roster); }

    RollCallStart prepare() {
        Result<RollCallStart> start = session.prepare("EE401", GroupKind::lab, "C");
        EXPECT_TRUE(start.ok()) << start.status().message();
        return start.ok() ? *start : RollCallStart{};
    }

    // Starts the roll call at its first student and shows them.
    void startAtFirst() {
        const Status begun = session.startAtFirst(prepare());
        ASSERT_TRUE(begun.ok()) << begun.message();
        showNext();
    }

    void showNext() {
        session.advance();
        session.studentAppeared();
    }

    // A press of "Next" a second after the last event, as a lecturer who looked at the student would.
    MarkOutcome press(const std::string& status = "1", const std::string& module = "EE401") {
        steady += 1s;
        return session.mark(status, module);
    }

    // Marks the student on show and shows the next one, as the window does with a mark that is saved.
    void markAndGoOn(const std::string& status = "1") {
        const MarkOutcome outcome = press(status);
        ASSERT_EQ(outcome.kind, MarkOutcome::done) << outcome.failure.message();
        showNext();
    }

    ScratchFolder folder;
    SteadyTime steady{};
    std::time_t calendar = 1797325203;  // 2026-12-15T09:00:03Z
    RollCallSession session{RollCallClocks{[this] { return steady; }, [this] { return calendar; }}};
};

TEST_F(Session, WholeRollCallWritesEachMarkWithItsJournalLine) {
    startAtFirst();
    EXPECT_EQ(ScratchFolder::read(classListFile), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List");
    EXPECT_EQ(session.student().name, "Ann Lee");
    EXPECT_EQ(session.place(), 1);
    EXPECT_EQ(session.startedAt(), now);
    markAndGoOn("1");
    calendar += 60;  // the next marks a minute later
    markAndGoOn("2");
    markAndGoOn("4");
    EXPECT_FALSE(session.student().onShow);
    EXPECT_EQ(session.student().name, endOfListName);

    EXPECT_EQ(press().kind, MarkOutcome::done) << "a press past the end moves on without a mark";
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\nS1003,EE401,2\r\nS1004,EE401,4\r\n");
    const std::string aMinuteLater = "2026-12-15T10:01:03+01:00";
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile),
              journalOf(1, "S1001", "1") + journalOf(2, "S1003", "2", now, aMinuteLater) +
                  journalOf(3, "S1004", "4", now, aMinuteLater));
    EXPECT_EQ(ScratchFolder::read(echoLogFile), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List\r\n");
}

TEST_F(Session, PressesBeforeAnyRollCallAreIgnored) {
    EXPECT_EQ(press().kind, MarkOutcome::ignored);
    EXPECT_EQ(press("0000").kind, MarkOutcome::ignored) << "no status, yet nothing to say before a roll call";
    EXPECT_FALSE(ScratchFolder::exists(attendanceLogFile));
}

TEST_F(Session, PressTooSoonAfterTheStudentAppearedDoesNothing) {
    startAtFirst();
    struct Press {
        std::chrono::milliseconds afterTheStudentAppeared;
        const char* status;
        MarkOutcome::Kind kind;
    };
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
        steady = session.shownAt() + p.afterTheStudentAppeared;
        const MarkOutcome outcome = session.mark(p.status, "EE401");
        EXPECT_EQ(outcome.kind, p.kind);
        if (outcome.kind == MarkOutcome::done) {
            log += (marks++ == 0 ? "S1001" : "S1003") + std::string(",EE401,1\r\n");
            showNext();
        }
        EXPECT_EQ(ScratchFolder::read(attendanceLogFile), log);
    }
    EXPECT_EQ(session.student().id, "S1004");
}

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
    ASSERT_TRUE(std::filesystem::create_directory(attendanceLogFile));
    const MarkOutcome outcome = press();
    EXPECT_EQ(outcome.kind, MarkOutcome::notSaved);
    EXPECT_FALSE(outcome.failure.ok());
    EXPECT_EQ(outcome.failure.file(), attendanceLogFile);
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(session.place(), 1);
    EXPECT_FALSE(ScratchFolder::exists(rollCallJournalFile)) << "a journal line without its mark";

    std::filesystem::remove(attendanceLogFile);
    markAndGoOn();  // the lecturer retries
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\n");
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalOf(1, "S1001", "1"));
    EXPECT_EQ(session.student().id, "S1003");
}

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
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1001,EE401,1\r\nS1003,EE401,1\r\nS1001,EE401,1\r\n");
}

// What the journal holds when "Start Roll Call" is pressed, and where the roll call would go on.
struct ResumeCase {
    const char* name;
    std::string journal;  // none when empty
    int placeToContinue;
    std::string student;  // the name of the student at that place
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

class Resume : public Session, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, OffersTheNextUnmarkedStudentOfTodaysUnfinishedRollCall) {
    const ResumeCase& c = GetParam();
    if (!c.journal.empty()) ScratchFolder::put(rollCallJournalFile, c.journal);
    const RollCallStart start = prepare();
    EXPECT_TRUE(start.journal.ok()) << start.journal.message();
    EXPECT_EQ(start.students, 3);
    EXPECT_EQ(start.now, now);
    EXPECT_EQ(start.placeToContinue, c.placeToContinue);
    EXPECT_EQ(start.continuedName, c.student);
    EXPECT_EQ(start.continuedStartedAt, c.placeToContinue ? earlier : "");
    EXPECT_EQ(ScratchFolder::exists(rollCallJournalFile), !c.journal.empty()) << "a journal was made";
    EXPECT_FALSE(ScratchFolder::exists(classListFile)) << "written before the roll call starts";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Resume,
    ::testing::Values(
        ResumeCase{"NoJournal", "", 0, ""},
        ResumeCase{"StoppedShortToday", journalOf(1, "S1001", "1", earlier), 2, "Cy Dunn"},
        ResumeCase{"MarkedOutOfOrder", journalOf(2, "S1003", "1", earlier) + journalOf(1, "S1001", "1", earlier), 3,
                   "Dee Fox"},
        ResumeCase{"StartedYesterday", journalOf(1, "S1001", "1", yesterday), 0, ""},
        ResumeCase{"ReachedTheEnd",
                   journalOf(1, "S1001", "1", earlier) + journalOf(2, "S1003", "1", earlier) +
                       journalOf(3, "S1004", "1", earlier),
                   0, ""},
        ResumeCase{"MarkedIdsMovedSince", journalOf(1, "S1003", "1", earlier), 0, ""},
        ResumeCase{"OtherGroupStoppedShort", earlier + ",EE401,A,1,S1001,1," + earlier + "\r\n", 0, ""},
        ResumeCase{"LaterRollCallReachedTheEnd",
                   journalOf(1, "S1001", "1", earlier) + journalOf(1, "S1001", "1", "2026-12-15T09:40:00+01:00") +
                       journalOf(2, "S1003", "1", "2026-12-15T09:40:00+01:00") +
                       journalOf(3, "S1004", "1", "2026-12-15T09:40:00+01:00"),
                   0, ""}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(Session, TodayIsTheCalendarsDay) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    calendar += 24 * 60 * 60;
    EXPECT_EQ(prepare().placeToContinue, 0);
}

TEST_F(Session, ContinuingGoesOnAtThePlaceAndKeepsTheFirstStartTime) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    const RollCallStart start = prepare();
    ASSERT_EQ(start.placeToContinue, 2);
    ASSERT_TRUE(session.continueAt(start).ok());
    showNext();
    EXPECT_EQ(session.student().id, "S1003");
    EXPECT_EQ(session.place(), 2);
    EXPECT_EQ(session.startedAt(), earlier);
    EXPECT_EQ(ScratchFolder::read(echoLogFile), cy + "\r\n") << "the students passed over were echoed";
    markAndGoOn("2");
    markAndGoOn("3");
    EXPECT_FALSE(session.student().onShow);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalOf(1, "S1001", "1", earlier) +
                                                            journalOf(2, "S1003", "2", earlier) +
                                                            journalOf(3, "S1004", "3", earlier));
}

TEST_F(Session, StartingAgainIsANewRollCallAtTheFirstStudent) {
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    const RollCallStart start = prepare();
    ASSERT_EQ(start.placeToContinue, 2);
    ASSERT_TRUE(session.startAtFirst(start).ok());
    showNext();
    EXPECT_EQ(session.student().id, "S1001");
    EXPECT_EQ(session.startedAt(), now);
    markAndGoOn();
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile),
              journalOf(1, "S1001", "1", earlier) + journalOf(1, "S1001", "1"));
}

TEST_F(Session, RosterThatCannotBeReadStartsNothing) {
    std::filesystem::remove(rosterFile);
    ASSERT_TRUE(std::filesystem::create_directory(rosterFile));
    const Result<RollCallStart> start = session.prepare("EE401", GroupKind::lab, "C");
    ASSERT_FALSE(start.ok());
    EXPECT_EQ(start.status().file(), rosterFile);
    EXPECT_EQ(start.status().code(), EISDIR);
    EXPECT_FALSE(ScratchFolder::exists(classListFile));
}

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
    EXPECT_EQ(press("2", "").kind, MarkOutcome::refused);
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 2 of 3 \u00b7 last: Ann Lee \u2014 Absent")
        << "a mark that was refused is not the last";
    markAndGoOn("4");
    markAndGoOn("3");
    EXPECT_EQ(session.progressLine(),
              "EE401 \u00b7 lab group C \u00b7 end of the list of 3 \u00b7 last: Dee Fox \u2014 Late");
}

TEST_F(Session, ProgressLineOfAContinuedRollCallStartsAtItsPlaceWithNoLastMark) {
    startAtFirst();
    markAndGoOn("2");
    ScratchFolder::put(rollCallJournalFile, journalOf(1, "S1001", "1", earlier));
    ASSERT_TRUE(session.continueAt(prepare()).ok());
    showNext();
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 lab group C \u00b7 2 of 3");
}

TEST_F(Session, ClassWithoutStudentsIsExplained) {
    EXPECT_EQ(prepare().noStudent, "") << "a class with students";
    const Result<RollCallStart> start = session.prepare("ee401", GroupKind::lab, "C");
    ASSERT_TRUE(start.ok()) << start.status().message();
    EXPECT_NE(start->noStudent.find("Did you mean EE401?"), std::string::npos) << start->noStudent;
    EXPECT_EQ(start->students, 0);
}

TEST_F(Session, ProgressLineNamesAStrandByItsButton) {
    ASSERT_TRUE(session.startAtFirst(*session.prepare("EE401", GroupKind::strand, "C")).ok());
    showNext();
    EXPECT_EQ(session.progressLine(), "EE401 \u00b7 strand Comm. \u00b7 1 of 2");
}

}  // namespace
