// Reading CSV exports and turning their rows into roster lines.
#include "classprep/csv_table.h"
#include "classprep/roster_import.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::vector<std::string>> fieldsOf(const CsvTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (const CsvRow& row : table.rows) rows.push_back(row.fields);
    return rows;
}

TEST(CsvTable, DropsByteOrderMarkAndDetectsSemicolon) {
    CsvTable table = readCsv("\xEF\xBB\xBFID;Name\r\nS1;\"Lynch, Aoife\"\r\n");
    EXPECT_EQ(table.separator, ';');
    EXPECT_EQ(fieldsOf(table), (std::vector<std::vector<std::string>>{{"ID", "Name"}, {"S1", "Lynch, Aoife"}}));
}

TEST(CsvTable, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
    CsvTable table = readCsv("a,b\n\"x,1\",\"say \"\"hi\"\"\nthere\"\n\nlast,row\n");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[1].fields, (std::vector<std::string>{"x,1", "say \"hi\"\nthere"}));
    // Rows are told the line they start on, past quoted line breaks and blank lines.
    EXPECT_EQ(table.rows[1].line, 2u);
    EXPECT_EQ(table.rows[2].line, 5u);
}

TEST(CsvTable, TabSeparatedKeepsEmptyFields) {
    CsvTable table = readCsv("ID\tName\tLab\nS1\t\tB\n");
    EXPECT_EQ(table.separator, '\t');
    EXPECT_EQ(table.rows[1].fields, (std::vector<std::string>{"S1", "", "B"}));
}

TEST(CsvTable, GivenSeparatorWinsOverDetection) {
    EXPECT_EQ(readCsv("a;b,c\n", ',').rows[0].fields, (std::vector<std::string>{"a;b", "c"}));
}

TEST(CsvTable, UnclosedQuoteIsAnError) {
    CsvTable table = readCsv("a,b\n1,\"open\n2,3\n");
    EXPECT_FALSE(table.failure.ok());
    EXPECT_FALSE(table.failure.text().empty());
    EXPECT_EQ(table.failureLine, 2u);
}

struct GroupCase {
    const char* value;
    GroupKind kind;
    const char* code;
};

TEST(GroupCode, ValuesMapToButtonCodes) {
    const GroupCase cases[] = {
        {"2", GroupKind::lecture, "2"},          {"Lecture 4", GroupKind::lecture, "4"},
        {"L1", GroupKind::lecture, "1"},         {"Lecture 5", GroupKind::lecture, ""},
        {"12", GroupKind::lecture, ""},          {"b", GroupKind::lab, "B"},
        {"Lab C", GroupKind::lab, "C"},          {"Lab-D", GroupKind::lab, "D"},
        {"Lab E", GroupKind::lab, ""},           {"Lab", GroupKind::lab, ""},
        {"Elec.", GroupKind::strand, "E"},       {"Electronic Engineering", GroupKind::strand, "E"},
        {"Computer", GroupKind::strand, "CP"},   {"cp", GroupKind::strand, "CP"},
        {"Communications", GroupKind::strand, "C"}, {"Physics", GroupKind::strand, ""},
    };
    for (const GroupCase& c : cases)
        EXPECT_EQ(groupCodeFor(c.value, c.kind, {}), c.code) << c.value;
}

TEST(GroupCode, GivenMappingWins) {
    GroupMapping mapping = {{"Tutorial 7", "3"}, {"Lab C", "A"}};
    EXPECT_EQ(groupCodeFor(" tutorial 7 ", GroupKind::lecture, mapping), "3");
    EXPECT_EQ(groupCodeFor("Lab C", GroupKind::lab, mapping), "A");
}

RosterColumns standardColumns() {
    RosterColumns columns;
    columns.id = "ID";
    columns.name = "Name";
    columns.lecture = "Lecture";
    columns.lab = "Lab";
    columns.strand = "Strand";
    columns.modules = {"Module"};
    return columns;
}

const std::string header = "ID,Name,Lecture,Lab,Strand,Module\n";

TEST(RosterImport, MergesRowsOfOneIdAndTurnsSurnameFirstNames) {
    RosterImport roster = importRoster(readCsv(header +
                                               "S1,\"Lynch, Aoife\",1,Lab A,Elec,MA201\n"
                                               "S2,Brendan Ahern,2,B,,MA201\n"
                                               "S1,\"Lynch, Aoife\",1,Lab A,Elec,PR201\n"
                                               "S1,\"Lynch, Aoife\",1,Lab A,Elec,MA201\n"),
                                       standardColumns(), {});
    EXPECT_TRUE(roster.problems.empty());
    EXPECT_EQ(roster.lines, (std::vector<std::string>{"Aoife Lynch,S1,1,A,MA201,PR201,E", "Brendan Ahern,S2,2,B,MA201"}));
    EXPECT_EQ(roster.rows, 4u);
    EXPECT_EQ(roster.modules, 2u);
}

TEST(RosterImport, ModulesFromSeveralColumnsAndNameFromTwo) {
    RosterColumns columns;
    columns.id = "id";
    columns.first = "first";
    columns.last = "last";
    columns.lecture = "lec";
    columns.lab = "lab";
    columns.modules = {"m1", "m2", "m3"};
    RosterImport roster = importRoster(readCsv("ID;First;Last;Lec;Lab;M1;M2;M3\nS9;Ann;Ryan;3;C;EN201;;PR201\n"),
                                       columns, {});
    EXPECT_EQ(roster.lines, (std::vector<std::string>{"Ann Ryan,S9,3,C,EN201,PR201"}));
}

struct ProblemCase {
    const char* name;
    std::string rows;  // below the header
    std::size_t line;
    const char* says;
    RosterNames roster = {};  // the names of the folder's roster now
};

TEST(RosterImport, RowsThatCannotBecomeRosterLines) {
    const std::string nineModules = "S1,A B,1,A,,M1\nS1,A B,1,A,,M2\nS1,A B,1,A,,M3\nS1,A B,1,A,,M4\nS1,A B,1,A,,M5\n"
                                    "S1,A B,1,A,,M6\nS1,A B,1,A,,M7\nS1,A B,1,A,,M8\nS1,A B,1,A,,M9\n";
    const ProblemCase cases[] = {
        {"comma in ID", "\"S,1\",A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"slash in ID", "S/1,A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"backslash in ID", "S\\1,A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"colon in ID", "S:1,A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"line break in ID", "\"S\n1\",A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"empty ID", ",A B,1,A,,M1\n", 2, "no ID"},
        {"ID of another name", "S1,A B,1,A,,M1\nS1,C D,1,A,,M2\n", 3, "is \"A B\" on line 2"},
        {"ID the roster has for another name", "S2,C D,1,A,,M1\nS1,\"B, A\",1,A,,M1\nS3,E F,1,A,,M1\n", 3,
         "is \"Aoife Lynch\" in studentList.txt, not \"A B\"", {{"S1", "Aoife Lynch"}, {"S2", "C D"}}},
        {"two commas in name", "S1,\"B, A, C\",1,A,,M1\n", 2, "more than one comma"},
        {"line break in name", "S1,\"A\nB\",1,A,,M1\n", 2, "holds a line break"},
        {"long name", "S1," + std::string(100, 'n') + ",1,A,,M1\n", 2, "longer than 99"},
        {"more than eight modules", nineModules, 10, "more than 8 module codes"},
        {"comma in module", "S1,A B,1,A,,\"M,1\"\n", 2, "module code \"M,1\" holds a comma"},
        {"no module", "S1,A B,1,A,,\n", 2, "has no module code"},
        {"unmapped lecture", "S1,A B,Lecture 9,A,,M1\n", 2, "lecture group \"Lecture 9\" matches no group button"},
        {"no lab", "S1,A B,1,,,M1\n", 2, "no lab group"},
        {"unmapped strand", "S1,A B,1,A,Physics,M1\n", 2, "strand \"Physics\" matches no group button"},
        {"line over 199", "S1," + std::string(99, 'n') + ",1,A,,M1" + std::string(99, 'x') + "\n", 2,
         "would be 208 characters"},
    };
    for (const ProblemCase& c : cases) {
        RosterImport roster = importRoster(readCsv(header + c.rows), standardColumns(), {}, c.roster);
        ASSERT_EQ(roster.problems.size(), 1u) << c.name;
        EXPECT_EQ(roster.problems[0].line, c.line) << c.name;
        EXPECT_NE(roster.problems[0].message.find(c.says), std::string::npos) << c.name << ": "
                                                                                << roster.problems[0].message;
    }
}

TEST(RosterImport, MissingColumnNamesTheHeader) {
    RosterColumns columns = standardColumns();
    columns.lab = "Lab Group";
    RosterImport roster = importRoster(readCsv(header + "S1,A B,1,A,,M1\n"), columns, {});
    EXPECT_NE(roster.columnFailure.text().find("no column \"Lab Group\""), std::string::npos)
        << roster.columnFailure.text();
    EXPECT_TRUE(roster.lines.empty());
}

}  // namespace
