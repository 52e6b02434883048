#include "rollcall/class_list.h"

#include "rollcall/student_cursor.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MemberCase {
    const char* name;
    std::string line;
    std::string moduleNumber;
    std::string groupCode;
    bool member;
};

void PrintTo(const MemberCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassMember : public ::testing::TestWithParam<MemberCase> {};

TEST_P(ClassMember, NeedsTheModuleInOneFieldAndTheGroupInAnother) {
    const MemberCase& c = GetParam();
    EXPECT_EQ(isClassMember(c.line, c.moduleNumber, c.groupCode), c.member);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassMember,
    ::testing::Values(
        MemberCase{"ModuleAndGroup", "Ann Lee,S1001,x,y,EE401,EE402,1,A,C", "EE401", "A", true},
        MemberCase{"GroupBeforeModule", "Ann Lee,S1001,C,EE401", "EE401", "C", true},
        MemberCase{"ModuleOnly", "Ann Lee,S1001,x,y,EE401,1,A,C", "EE401", "B", false},
        MemberCase{"GroupOnly", "Ann Lee,S1001,x,y,EE402,1,A,C", "EE401", "A", false},
        MemberCase{"ModuleTwiceGroupNowhere", "Ann Lee,S1001,x,y,EE401,EE401,1,A", "EE401", "C", false},
        MemberCase{"GroupTwiceModuleNowhere", "Ann Lee,S1001,x,y,EE402,1,C,C", "EE401", "C", false},
        MemberCase{"GroupTwiceAndModule", "Ann Lee,S1001,x,y,EE401,1,C,C", "EE401", "C", true},
        MemberCase{"SameTextInTwoFields", "Ann Lee,S1001,C,y,C", "C", "C", true},
        MemberCase{"SameTextInOneField", "Ann Lee,S1001,x,y,C", "C", "C", false},
        MemberCase{"EmptyModuleNumber", "Ann Lee,S1001,x,y,EE401,1,C,C", "", "C", false},
        MemberCase{"EmptyGroupCode", "Ann Lee,S1001,x,y,EE401,EE401,1", "EE401", "", false},
        MemberCase{"NameAndIdTakePart", "C,EE401", "EE401", "C", true},
        MemberCase{"WholeFieldsOnly", "Ann Lee,S1001,EE4011,CP", "EE401", "C", false},
        MemberCase{"CaseCounts", "Ann Lee,S1001,ee401,C", "EE401", "C", false},
        MemberCase{"TrailingSpaceTypedOnly", "Ann Lee,S1001,EE401,C", "EE401 ", "C", false},
        MemberCase{"TrailingSpaceOnBothSides", "Ann Lee,S1001,EE401 ,C", "EE401 ", "C", true},
        MemberCase{"EmptyFieldsAreSkipped", ",,Ann Lee,,S1001,,EE401,,,C,", "EE401", "C", true},
        MemberCase{"EmptyLine", "", "EE401", "C", false}),
    [](const ::testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    std::string roster;
    std::string classList;
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ClassList, HoldsTheMembersLinesThenTheEndMark) {
    RecordStream roster = recordStreamFromText(GetParam().roster);
    EXPECT_EQ(buildClassList(roster, "EE401", "C"), GetParam().classList);
}

const std::string longName(188, 'n');  // with ",S1,EE401,C" a line of the full 199 characters

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassList,
    ::testing::Values(
        ListCase{"EmptyRoster", "", "End of List"},
        ListCase{"NoMember", "Ann,S1,EE402,C\r\nBob,S2,EE401,A\r\n", "End of List"},
        ListCase{"MembersInRosterOrderUnchanged",
                 "Bob  ,S2,,x,EE401,1,C\r\nAnn,S1,EE402,C\r\nCy, S3 ,EE401,C,extra\nDee,S4,C,EE401",
                 "Bob  ,S2,,x,EE401,1,C\r\nCy, S3 ,EE401,C,extra\r\nDee,S4,C,EE401\r\nEnd of List"},
        ListCase{"MemberWithFullLengthLine", longName + ",S1,EE401,C\r\n" + std::string(500, 'z'),
                 longName + ",S1,EE401,C\r\nEnd of List"},
        ListCase{"PieceOfALongLineIsALineOfItsOwn", std::string(199, 'a') + "Bob,S2,EE401,C\r\n",
                 "Bob,S2,EE401,C\r\nEnd of List"},
        // A line further down that starts with a byte-order mark keeps it behind one of the file's own.
        ListCase{"FirstMemberStartsWithAByteOrderMark",
                 "\xEF\xBB\xBF" "Ann,S1,EE402,C\r\n\xEF\xBB\xBF,S3,EE401,C\r\n\xEF\xBB\xBF,S4,EE401,C\r\n",
                 "\xEF\xBB\xBF\xEF\xBB\xBF,S3,EE401,C\r\n\xEF\xBB\xBF,S4,EE401,C\r\nEnd of List"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The roll call reads the class list back: a member whose line starts with a byte-order mark and
// an empty field keeps the ID of its roster line, not the group code after it.
TEST(ClassList, AByteOrderMarkOfAMemberLineSurvivesTheRoundTrip) {
    ScratchFolder folder;
    RecordStream roster = recordStreamFromText("Ann,S1,EE402,C\r\n\xEF\xBB\xBF,S3,1,C,EE401\r\n");
    RecordStream classList = recordStreamFromText(buildClassList(roster, "EE401", "C"));
    CurrentStudent student;
    ASSERT_TRUE(advanceStudentCursor(classList, student, "try.txt"));
    EXPECT_EQ(student.name, "\xEF\xBB\xBF");
    EXPECT_EQ(student.id, "S3");
}

}  // namespace
