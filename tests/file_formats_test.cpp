// The rules of the roster and of the attendance log, each written once: the shortcuts that the loops
// over millions of records take give what the field rule gives, and the codes are the ones the group
// and status buttons write.
#include "rollcall/log_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/roster_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The plain-mark test, taken by the summary, the student report and the check instead of the field
// rule, must say yes only where the field rule reads the same ID, module and one-character status.
TEST(PlainMark, AgreesWithTheFieldRule) {
    const std::string sixtyFour = std::string(30, 'i') + "," + std::string(31, 'm') + ",1";
    const std::vector<std::string> lines = {
        "S1,EE101,1", "a,b,4", "a,b,9",  // a plain mark whatever its status; statusCounter judges the status
        ",b,1", "a,,1", "ab,,1", ",ab,1", "a,b,", "a,b,12", "a,b,1,", "a,b,1,x", "ab1", "a,b", ",,,", "a,b,,1",
        ",a,b,1", "abcd", "", sixtyFour, sixtyFour.substr(1), "x" + sixtyFour,
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::string_view id, module, status;
        const bool plainByFields = splitRecord(line, id, module, status) && status.size() == 1 &&
                                   id.size() + module.size() + 3 == line.size() && line.size() <= 64;
        std::size_t idSize = 0;
        const bool plain = line.size() <= 64 && isPlainMark(commaBits(line), line.size(), idSize);
        EXPECT_EQ(plain, plainByFields);
        if (plain) {
            EXPECT_EQ(line.substr(0, idSize), id);
            EXPECT_EQ(line.substr(idSize + 1, line.size() - idSize - 3), module);
        }
    }
}

TEST(StatusCodes, CountAndNameTheFourStatusesOnly) {
    struct Case {
        const char* field;
        std::int32_t StatusCounts::*counter;
        const char* name;
    };
    const Case cases[] = {
        {"1", &StatusCounts::present, "Present"}, {"2", &StatusCounts::absent, "Absent"},
        {"3", &StatusCounts::late, "Late"},       {"4", &StatusCounts::excused, "Excused"},
        {"0", nullptr, "?"},  {"5", nullptr, "?"}, {"11", nullptr, "?"}, {"", nullptr, "?"}, {"P", nullptr, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(statusCounter(c.field), c.counter);
        EXPECT_EQ(isStatusCode(c.field), c.counter != nullptr);
        EXPECT_STREQ(statusName(c.field), c.name);
    }
}

TEST(LessonTotals, TakeTheFirstTwoFieldsOfALine) {
    std::string_view code, total;
    ASSERT_TRUE(splitLessonTotal(",EE101,,12,x", code, total));
    EXPECT_EQ(code, "EE101");
    EXPECT_EQ(total, "12");
    EXPECT_FALSE(splitLessonTotal("EE101,", code, total));
    EXPECT_EQ(code, "EE101");
    EXPECT_FALSE(splitLessonTotal(",,", code, total));
    EXPECT_EQ(code, "");
}

TEST(GroupCodes, AreTheCodesOfTheElevenButtons) {
    struct Case {
        const char* field;
        bool lecture, lab, strand;
    };
    const Case cases[] = {
        {"1", true, false, false},  {"4", true, false, false},  {"A", false, true, false}, {"D", false, true, false},
        {"C", false, true, true},   {"E", false, false, true},  {"CP", false, false, true},
        {"0", false, false, false}, {"5", false, false, false}, {"c", false, false, false}, {"E ", false, false, false},
        {"CPE", false, false, false}, {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(isLectureGroup(c.field), c.lecture);
        EXPECT_EQ(isLabGroup(c.field), c.lab);
        EXPECT_EQ(isStrandCode(c.field), c.strand);
        EXPECT_EQ(isGroupCode(c.field), c.lecture || c.lab || c.strand);
    }
}

TEST(RosterFields, NameIdAndModulesByTheFieldRule) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;   // name, ID, ... as far as they go
        std::vector<std::string> modules;
    };
    const Case cases[] = {
        // The strand, in the last field, is no module, wherever it stands.
        {"Ann,S1,1,A,EE101,EE102,E", {"Ann", "S1", "1", "A", "EE101", "EE102", "E"}, {"EE101", "EE102"}},
        {"Ann,S1,1,A,CP", {"Ann", "S1", "1", "A", "CP"}, {}},
        {"Ann,S1,1,A,m1,m2,m3,m4,m5,m6,m7,C", {"Ann", "S1", "1", "A", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "C"},
         {"m1", "m2", "m3", "m4", "m5", "m6", "m7"}},
        {"Ann,S1,1,A,E,EE101", {"Ann", "S1", "1", "A", "E", "EE101"}, {"E", "EE101"}},
        {"Ann,S1,1,A,EE101,X", {"Ann", "S1", "1", "A", "EE101", "X"}, {"EE101", "X"}},
        // A doubled comma moves every later field down one place.
        {"Ann,S1,,1,A,EE101", {"Ann", "S1", "1", "A", "EE101"}, {"EE101"}},
        {"Ann,S1,1,A", {"Ann", "S1", "1", "A"}, {}},
        {"Ann", {"Ann"}, {}},
        {"", {}, {}},
        // Eight module codes at most; the strand after them is no module.
        {"Ann,S1,1,A,m1,m2,m3,m4,m5,m6,m7,m8,CP",
         {"Ann", "S1", "1", "A", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"},
         {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RosterFields fields(c.line);
        ASSERT_EQ(fields.size(), c.fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i], c.fields[i]);
        std::vector<std::string> modules;
        for (std::string_view code : fields.modules()) modules.emplace_back(code);
        EXPECT_EQ(modules, c.modules);
        std::vector<std::string_view> split;
        splitFields(c.line, split);
        EXPECT_EQ(moduleFieldsEnd(split) - firstModuleField, c.modules.size());
        std::string_view id;
        EXPECT_EQ(rosterField(c.line, rosterIdField, id), c.fields.size() > rosterIdField);
        EXPECT_EQ(id, c.fields.size() > rosterIdField ? c.fields[rosterIdField] : "");
    }
}

TEST(RosterValues, UnsafeValuesAndWhy) {
    struct Case {
        std::string value;
        ValueFlaw flaw;
        const char* reason;  // part of it
    };
    const Case cases[] = {
        {"Mary-Jane O'Brien", ValueFlaw::none, ""},
        {"S-1", ValueFlaw::none, ""},
        {"Se\xC3\xA1n \xE2\x82\xAC \xF0\x9F\x98\x80", ValueFlaw::none, ""},  // two, three and four bytes
        {"", ValueFlaw::none, ""},
        {"=HYPERLINK(\"x\")", ValueFlaw::formulaStart, "starts with '=', which a spreadsheet runs as a formula"},
        {"+353", ValueFlaw::formulaStart, "starts with '+'"},
        {"@SUM(A1)", ValueFlaw::formulaStart, "starts with '@'"},
        {"-5", ValueFlaw::formulaStart, "starts with '-', which a spreadsheet reads as a formula or a negative number"},
        {" =1", ValueFlaw::none, ""},  // a spreadsheet takes it for text
        {"A\tB", ValueFlaw::controlCharacter, "holds a tab"},
        {std::string("S1\0", 3), ValueFlaw::controlCharacter, "holds a NUL byte"},
        {"A\rB", ValueFlaw::controlCharacter, "holds a line break"},
        {"\x1B[2J", ValueFlaw::controlCharacter, "holds the control character 0x1B"},
        {"A\x7F", ValueFlaw::controlCharacter, "holds the control character 0x7F"},
        {"A\xC2\x85", ValueFlaw::controlCharacter, "holds the control character U+0085"},
        {"Se\xE1n", ValueFlaw::notUtf8, "is not valid UTF-8 (byte 3 is 0xE1)"},  // Latin-1
        {"\xC0\xAF", ValueFlaw::notUtf8, "byte 1 is 0xC0"},                       // overlong
        {"\xED\xA0\x80", ValueFlaw::notUtf8, "byte 1 is 0xED"},                   // a surrogate
        {"\xF4\x90\x80\x80", ValueFlaw::notUtf8, "byte 1 is 0xF4"},               // past U+10FFFF
        {"ab\xE2\x82", ValueFlaw::notUtf8, "byte 3 is 0xE2"},                     // cut short
        {"\x80", ValueFlaw::notUtf8, "byte 1 is 0x80"},                           // a lone continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ValueVerdict verdict = judgeRosterValue(c.value);
        EXPECT_EQ(verdict.flaw, c.flaw);
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
        EXPECT_EQ(verdict.reason.empty(), c.flaw == ValueFlaw::none);
    }
}

TEST(RosterValues, SeparatorsInAModuleCode) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"EE301", std::string_view::npos}, {"EE301;EE302", 5}, {"EE301,", 5}, {"A|B", 1},
        {"EE 301", 2}, {"EE301\n", 5}, {"EE-301", std::string_view::npos},
    };
    for (const auto& [code, at] : cases) EXPECT_EQ(separatorInModuleCode(code), at) << code;
    EXPECT_EQ(separatorName(';'), "';'");
    EXPECT_EQ(separatorName('\t'), "white space");
}

TEST(RosterValues, IdsFoldedToOneCase) {
    const IdCaseFoldHash hash;
    const IdCaseFoldEqual equal;
    EXPECT_TRUE(equal("ab12Cd", "AB12cD"));
    EXPECT_EQ(hash("ab12Cd"), hash("AB12cD"));
    // ASCII letters only: bytes of other letters are compared as they are.
    EXPECT_FALSE(equal("\xC3\xA9", "\xC3\x89"));
    EXPECT_FALSE(equal("S1", "S1 "));
    EXPECT_FALSE(equal("S[", "S{"));  // '[' and '{' are 32 apart, as case is, but are no letters
}

}  // namespace
