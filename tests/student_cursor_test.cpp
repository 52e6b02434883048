/*
 * Drives the student cursor through class lists held in memory and compares what it shows after
 * each step, along with the echo it leaves in try.txt. The stream and the current student live
 * across the steps of a case, because each call goes on from where the last one stopped. A case
 * gives the list, the expected state after every call and the whole echo.
 */
#include "rollcall/student_cursor.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the cursor holds after one step.
struct Shown {
    bool changed;
    std::string name;
    std::string id;
    bool onShow;
};

// Comparing two vectors of Shown in EXPECT_EQ needs this operator. It stands in the same namespace
// as Shown so that argument-dependent lookup finds it.
bool operator==(const Shown& a, const Shown& b) {
    return a.changed == b.changed && a.name == b.name && a.id == b.id && a.onShow == b.onShow;
}

// Lets GoogleTest print the steps readably when they differ; the two flags show as 0 or 1.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{" << s.changed << ", \"" << s.name << "\", \"" << s.id << "\", " << s.onShow << "}";
}

struct CursorCase {
    const char* name;
    std::string classList;
    std::vector<Shown> steps;
    std::string echo;  // try.txt after the steps
};

void PrintTo(const CursorCase& c, std::ostream* out) {
    *out << c.name;
}

// The state on first reaching the end mark. The next call reports no change but leaves the same
// name and ID in place, as the first case shows.
const Shown theEnd{true, " End of the Student list!!!", "0000", false};

class StudentCursor : public ::testing::TestWithParam<CursorCase> {
protected:
    ScratchFolder folder;
};

TEST_P(StudentCursor, StepsThroughTheClassList) {
    RecordStream classList = recordStreamFromText(GetParam().classList);
    CurrentStudent student;
    std::vector<Shown> steps;
    // The number of expected steps decides how many calls are made, so a case may stop at the end
    // mark or step beyond it.
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        bool changed = advanceStudentCursor(classList, student, "try.txt");
        steps.push_back({changed, student.name, student.id, student.onShow});
    }
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(ScratchFolder::read("try.txt"), GetParam().echo);
}

const std::string name150(150, 'n');
const std::string name188(188, 'n');  // with ",S9,EE401,C" a line of the full 199 characters

// The end is known by its line, not by the ID 0000, which a student may have. A line without an ID
// changes the name, keeps the earlier ID and clears onShow. After the line of 199 characters, the
// step to Bob first reads an empty rest of that line: the echo gets an extra empty line, but no
// step is spent on it. A step past the end of the text also echoes an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StudentCursor,
    ::testing::Values(
        CursorCase{"StudentsThenTheEndForGood",
                   "Ann Lee,S1,EE401,C\r\nBob,S2,EE401,C\r\nEnd of List",
                   {{true, "Ann Lee", "S1", true}, {true, "Bob", "S2", true}, theEnd,
                    {false, " End of the Student list!!!", "0000", false}},
                   "Ann Lee,S1,EE401,C\r\nBob,S2,EE401,C\r\nEnd of List\r\n\r\n"},
        CursorCase{"EmptyClass", "End of List", {theEnd}, "End of List\r\n"},
        CursorCase{"EmptyFileShowsNobody", "", {{false, "", "", false}}, "\r\n"},
        CursorCase{"IdOfTheEndMarkIsAStudentId", "Zed,0000,EE401,C\r\nEnd of List",
                   {{true, "Zed", "0000", true}, theEnd}, "Zed,0000,EE401,C\r\nEnd of List\r\n"},
        CursorCase{"LongLineIsOneStudent", name150 + ",S7,EE401,C\r\nEnd of List",
                   {{true, name150, "S7", true}, theEnd}, name150 + ",S7,EE401,C\r\nEnd of List\r\n"},
        CursorCase{"FullLengthLineIsMarkedOnce", name188 + ",S9,EE401,C\r\nBob,S2,C,EE401\r\nEnd of List",
                   {{true, name188, "S9", true}, {true, "Bob", "S2", true}, theEnd},
                   name188 + ",S9,EE401,C\r\n\r\nBob,S2,C,EE401\r\nEnd of List\r\n"},
        CursorCase{"LineWithoutIdKeepsTheIdButNobodyToMark", "Ann,S1,EE401,C\r\nNo Id\r\nEnd of List",
                   {{true, "Ann", "S1", true}, {true, "No Id", "S1", false}, theEnd},
                   "Ann,S1,EE401,C\r\nNo Id\r\nEnd of List\r\n"},
        CursorCase{"EmptyFieldsAreSkipped", ",Ann,,S1,EE401\r\nEnd of List", {{true, "Ann", "S1", true}, theEnd},
                   ",Ann,,S1,EE401\r\nEnd of List\r\n"}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

}  // namespace
