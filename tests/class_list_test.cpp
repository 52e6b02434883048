/*
 * Runs roster lines through the class-list functions: first the membership of one line, then the
 * list built from a whole roster, the text that explains an empty list, and the names and bits of
 * groups. The larger tables each pair a case struct with a TEST_P body that runs once per row, and
 * a row's name becomes part of the test name. Rosters are given as text through
 * recordStreamFromText. One test feeds a built list back into the student cursor, since the roll
 * call reads what buildClassList writes.
 */
#include "rollcall/class_list.h"

#include "rollcall/student_cursor.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr GroupKind lecture = GroupKind::lecture, lab = GroupKind::lab, strand = GroupKind::strand;

// Rows fill this struct by position. The line, the module and the group code are all strings, so
// reordering those fields would still compile and silently swap the inputs. The name becomes part
// of a GoogleTest name, so it must be unique in its table and hold no spaces or punctuation.
struct MemberCase {
    const char* name;
    std::string line;
    std::string moduleNumber;
    GroupKind kind;
    std::string groupCode;
    bool member;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MemberCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const MemberCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassMember : public ::testing::TestWithParam<MemberCase> {};

TEST_P(ClassMember, NeedsTheGroupInItsOwnFieldAndTheModuleInAnother) {
    const MemberCase& c = GetParam();
    EXPECT_EQ(isClassMember(c.line, c.moduleNumber, c.kind, c.groupCode), c.member);
}

// name, ID, lecture group, lab group, module codes, strand
const std::string labCComm = "Ann Lee,S1001,1,C,EE401,EE402,C";
// Code C stands only in the strand field here, so asking for lab C must fail while strand C
// succeeds.
const std::string labBComm = "Bob Ray,S1002,2,B,EE401,EE402,C";
// Eight module codes push the strand to the thirteenth field, so it can only be found by counting
// from the end of the line.
const std::string labAElec = "Cy Dunn,S1003,3,A,EE401,EE402,M3,M4,M5,M6,M7,M8,E";

// Group and module must come from two different fields: with "1,C,EE401" module C fails because
// its only C is already the lab, while "1,C,C" passes. Positions count non-empty fields, so ",,Ann
// Lee,,S1001,,1,B,," still has B as its fourth. A strand needs a field after the lab: in "Ann
// Lee,EE401,1,C" the last field is the lab itself, so no strand is found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassMember,
    ::testing::Values(
        MemberCase{"LectureGroupInItsField", labBComm, "EE401", lecture, "2", true},
        MemberCase{"LabGroupInItsField", labBComm, "EE401", lab, "B", true},
        MemberCase{"StrandInTheLastField", labBComm, "EE402", strand, "C", true},
        MemberCase{"StrandAfterEightModules", labAElec, "M8", strand, "E", true},
        MemberCase{"OtherLectureGroup", labBComm, "EE401", lecture, "1", false},
        MemberCase{"OtherLab", labBComm, "EE401", lab, "A", false},
        MemberCase{"OtherStrand", labAElec, "EE401", strand, "C", false},
        // The buttons "C" and "Comm." write one code: the field tells them apart.
        MemberCase{"CommStudentOfLabBIsNotInLabC", labBComm, "EE401", lab, "C", false},
        MemberCase{"LabCStudentOfStrandElecIsNotInComm", "Di Egan,S1004,4,C,EE401,E", "EE401", strand, "C", false},
        MemberCase{"LabCCommStudentIsInBoth", labCComm, "EE401", lab, "C", true},
        MemberCase{"LabCCommStudentIsInComm", labCComm, "EE401", strand, "C", true},
        MemberCase{"LabCodeInTheLectureField", "Ann Lee,S1001,C,1,EE401,E", "EE401", lab, "C", false},
        MemberCase{"LectureCodeInTheLabField", "Ann Lee,S1001,C,1,EE401,E", "EE401", lecture, "1", false},
        MemberCase{"LectureCodeAmongTheModules", "Ann Lee,S1001,x,y,EE401,1,A,C", "EE401", lecture, "1", false},
        MemberCase{"StrandCodeBeforeTheLastField", "Ann Lee,S1001,1,A,E,EE401", "EE401", strand, "E", false},
        MemberCase{"LineEndingAtTheLabHasNoStrand", "Ann Lee,EE401,1,C", "EE401", strand, "C", false},
        MemberCase{"LineEndingBeforeTheLabHasNoLab", "Ann Lee,S1001,EE401", "EE401", lab, "EE401", false},
        MemberCase{"ModuleInAnyField", "EE401,S1001,1,A,EE402,E", "EE401", lab, "A", true},
        MemberCase{"ModuleMissing", labBComm, "EE403", lab, "B", false},
        MemberCase{"ModuleOnlyInTheGroupsField", "Ann Lee,S1001,1,C,EE401", "C", lab, "C", false},
        MemberCase{"ModuleEqualToTheGroupInAnotherField", "Ann Lee,S1001,1,C,C", "C", lab, "C", true},
        MemberCase{"EmptyModuleNumber", labBComm, "", lab, "B", false},
        MemberCase{"EmptyGroupCode", labBComm, "EE401", lab, "", false},
        MemberCase{"WholeFieldsOnly", "Ann Lee,S1001,1,B,EE4011", "EE401", lab, "B", false},
        MemberCase{"CaseCounts", labBComm, "ee401", lab, "B", false},
        MemberCase{"TrailingSpaceTypedOnly", labBComm, "EE401 ", lab, "B", false},
        MemberCase{"TrailingSpaceOnBothSides", "Ann Lee,S1001,1,B,EE401 ", "EE401 ", lab, "B", true},
        MemberCase{"EmptyFieldsAreSkipped", ",,Ann Lee,,S1001,,1,B,,EE401,,,C,", "EE401", lab, "B", true},
        MemberCase{"EmptyLine", "", "EE401", lab, "B", false}),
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
    // Module and group are fixed for the whole table, so each roster below has to be written for
    // EE401 and lab C.
    EXPECT_EQ(buildClassList(roster, "EE401", lab, "C"), GetParam().classList);
}

const std::string longName(188, 'n');  // with ",S1,EE401,C" a line of the full 199 characters

// Members leave with CRLF even if the roster line ended in a bare LF or in nothing, while their
// spaces and empty fields stay; the end mark has no line ending. A line is cut after 199
// characters: 199 times 'a' fills one piece, and the rest, "Bob,S2,EE401,C", is judged as a line
// of its own. The literal is split before "Ann" because the A would otherwise be read as another
// digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassList,
    ::testing::Values(
        ListCase{"EmptyRoster", "", "End of List"},
        ListCase{"NoMember", "Ann,S1,EE402,C\r\nBob,S2,EE401,A\r\nCy,S3,1,B,EE401,C\r\n", "End of List"},
        ListCase{"MembersInRosterOrderUnchanged",
                 "Bob  ,S2,,1,C,EE401,C\r\nAnn,S1,EE402,C\r\nCy, S3 ,EE401,C,extra\nDee,S4,2,C,EE401",
                 "Bob  ,S2,,1,C,EE401,C\r\nCy, S3 ,EE401,C,extra\r\nDee,S4,2,C,EE401\r\nEnd of List"},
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
    // The member's fields are the mark, S3, 1, C and EE401. If reading the list back swallowed the
    // mark, the first field would be empty and skipped, S3 would become the name and 1 the ID.
    RecordStream roster = recordStreamFromText("Ann,S1,EE402,C\r\n\xEF\xBB\xBF,S3,1,C,EE401\r\n");
    RecordStream classList = recordStreamFromText(buildClassList(roster, "EE401", lab, "C"));
    CurrentStudent student;
    // An assertion, not an expectation: without a student read, the two checks below would compare
    // fields that were never filled.
    ASSERT_TRUE(advanceStudentCursor(classList, student, "try.txt"));
    EXPECT_EQ(student.name, "\xEF\xBB\xBF");
    EXPECT_EQ(student.id, "S3");
}

struct WhyCase {
    const char* name;
    std::string moduleNumber;
    GroupKind kind;
    std::string groupCode;
    std::string reason;  // the part of the text after the first line
};

void PrintTo(const WhyCase& c, std::ostream* out) {
    *out << c.name;
}

class WhyNoClassMember : public ::testing::TestWithParam<WhyCase> {};

TEST_P(WhyNoClassMember, SaysWhatToChange) {
    const WhyCase& c = GetParam();
    // The five lines differ on purpose in what the reasons depend on: PR201 is also spelled Pr201,
    // two strands share the code CP, and Eve's line ends in a module code, which leaves her
    // without a strand.
    RecordStream roster = recordStreamFromText(
        "Ann Lee,S1001,1,A,PR201,EE401,E\r\n"
        "Bob Ray,S1002,2,C,PR201,C\r\n"
        "Cy Dunn,S1003,2,B,Pr201,EE402,CP\r\n"
        "Di Egan,S1004,1,D,EE403,CP\r\n"
        "Eve Oak,S1005,3,A,X1\r\n");
    const std::string text = whyNoClassMember(roster, c.moduleNumber, c.kind, c.groupCode);
    const std::size_t reason = text.find("\n\n");
    // Only the part after the first blank line is compared. The texts for a missing module or
    // group have no blank line, so for those the whole text is the reason.
    EXPECT_EQ(reason == std::string::npos ? text : text.substr(reason + 2), c.reason);
}

// For PR201 and lab D the answer lists A (Ann) and C (Bob) but not B, because Cy takes Pr201 and
// case counts. Typing pr201 suggests both spellings, each once, though two students share the
// first. EE403 is asked for strand C while its only student, Di, has CP, so the text names Comp.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhyNoClassMember,
    ::testing::Values(
        WhyCase{"NoGroupChosen", "PR201", lecture, "",
                "The roll call has not started: no group is chosen. Turn on a lecture group, a lab group or a strand, "
                "then press Start Roll Call again."},
        WhyCase{"NoModuleTyped", "", lab, "A",
                "The roll call has not started: no Module Number is typed in. Type the module in, then press Start "
                "Roll Call again."},
        WhyCase{"NeitherChosen", "", lecture, "",
                "The roll call has not started: no Module Number is typed in and no group is chosen. Type the module "
                "in and turn on a lecture group, a lab group or a strand, then press Start Roll Call again."},
        WhyCase{"ModuleInAnotherCase", "pr201", lab, "A",
                "No student takes module pr201. Did you mean PR201 or Pr201? Capitals and small letters count."},
        WhyCase{"ModuleNobodyTakes", "MA999", lab, "A", "No student takes module MA999."},
        WhyCase{"LabWithoutStudentsOfTheModule", "PR201", lab, "D",
                "The students of module PR201 are in lab group A and lab group C."},
        WhyCase{"LectureGroupWithoutStudentsOfTheModule", "PR201", lecture, "3",
                "The students of module PR201 are in lecture group 1 and lecture group 2."},
        // Lab C has a student of PR201, strand Comm. has one too, but not of EE401.
        WhyCase{"StrandWithoutStudentsOfTheModule", "EE401", strand, "C", "The students of module EE401 are in strand Elec."},
        WhyCase{"NoStudentOfTheModuleHasAStrand", "EE403", strand, "C",
                "The students of module EE403 are in strand Comp."},
        WhyCase{"ModuleOfStudentsWithoutAStrand", "X1", strand, "E", "No student of module X1 is in a strand."}),
    [](const ::testing::TestParamInfo<WhyCase>& info) { return std::string(info.param.name); });

TEST(WhyNoClassMember, NamesTheModuleAndTheGroupFirst) {
    RecordStream roster = recordStreamFromText("Bob Ray,S1002,2,C,PR201,C\r\n");
    // Compares the whole text, the first line included. The group appears under its button name,
    // strand Elec., not under its code E.
    EXPECT_EQ(whyNoClassMember(roster, "PR201", strand, "E"),
              "The roll call has not started: no student of studentList.txt is in module PR201, strand Elec.\n\n"
              "The students of module PR201 are in strand Comm.");
}

TEST(GroupName, NamesEachButtonByItsKind) {
    // The code C gets its name from the kind, lab group C or strand Comm., and a strand code
    // without a button is shown as it is.
    const std::tuple<GroupKind, const char*, const char*> cases[] = {
        {lecture, "1", "lecture group 1"}, {lecture, "4", "lecture group 4"}, {lab, "A", "lab group A"},
        {lab, "C", "lab group C"},         {strand, "C", "strand Comm."},     {strand, "E", "strand Elec."},
        {strand, "CP", "strand Comp."},    {strand, "X9", "strand X9"},
    };
    for (const auto& [kind, code, name] : cases) EXPECT_EQ(groupName(kind, code), name) << code;
}

// The codes of a set of groups, in button order.
std::string codesOf(GroupSet groups) {
    std::string codes;
    // The order of this list is the order of the result, whatever the order in the line. A new
    // button's code has to be added here, or its bit would go unseen in the comparisons below.
    for (const char* code : {"1", "2", "3", "4", "A", "B", "C", "D", "E", "CP"})
        if ((groups & groupBit(code)) != 0) codes += std::string(codes.empty() ? "" : " ") + code;
    return codes;
}

TEST(ClassGroups, AreTheGroupsWhoseRollCallsTakeTheLine) {
    // A line with lab D and strand C gives "3 C D": the strand sets the bit that lab C uses too,
    // and C is listed before D. In "Ann Bell,S1,1,A,E" the fifth field is also the last, so it
    // counts as a strand although no module precedes it.
    const std::pair<const char*, const char*> cases[] = {
        {"Ann Bell,S1,1,A,PR201,MA201,E", "1 A E"},
        {"Ann Bell,S1,2,B,PR201,CP", "2 B CP"},
        {"Ann Bell,S1,1,C,PR201", "1 C"},                 // lab C
        {"Ann Bell,S1,3,D,PR201,C", "3 C D"},             // strand Comm. writes C as well
        {",Ann Bell,,S1,1,A,,PR201,E,", "1 A E"},         // empty fields do not count
        {"Ann Bell,S1,A,1,PR201", ""},                    // each code only in its own field
        {"Ann Bell,S1,1,A,E,PR201", "1 A"},               // a strand only in the last field
        {"Ann Bell,S1,1,A,PR201,e", "1 A"},               // codes are case-sensitive
        {"Ann Bell,S1,4", "4"},
        {"Ann Bell,S1,1,A,E", "1 A E"},                   // a line without a module code
        {"", ""},
    };
    for (const auto& [line, codes] : cases) EXPECT_EQ(codesOf(classGroupsOf(line)), codes) << line;
    // Lab C and strand Comm. are one code; a text no button writes has no bit.
    EXPECT_NE(groupBit("C"), 0);
    // CPX and the lower-case c make sure that codes are compared whole and with their case; 5 lies
    // just past the last lecture group.
    for (const char* other : {"", "X", "c", "5", "CPX"}) EXPECT_EQ(groupBit(other), 0) << other;
}

}  // namespace
