// Reading CSV exports and turning their rows into roster lines.
#include "classprep/csv_table.h"
#include "classprep/roster_import.h"

#include <gtest/gtest.h>

namespace {

// Keeps the text of each row and drops the line number stored beside it, so that a test can
// compare a whole table with nested string lists.
std::vector<std::vector<std::string>> fieldsOf(const CsvTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (const CsvRow& row : table.rows) rows.push_back(row.fields);
    return rows;
}

// Three bytes left in front of the header would make its first field differ from "ID", and a
// lookup by column name would miss it. The comma in the second row sits inside quotes, so it stays
// in the field, and the carriage returns of the line ends must not stick to the last field of a
// row.
TEST(CsvTable, DropsByteOrderMarkAndDetectsSemicolon) {
    CsvTable table = readCsv("\xEF\xBB\xBFID;Name\r\nS1;\"Lynch, Aoife\"\r\n");
    EXPECT_EQ(table.separator, ';');
    EXPECT_EQ(fieldsOf(table), (std::vector<std::vector<std::string>>{{"ID", "Name"}, {"S1", "Lynch, Aoife"}}));
}

TEST(CsvTable, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
    CsvTable table = readCsv("a,b\n\"x,1\",\"say \"\"hi\"\"\nthere\"\n\nlast,row\n");
    // Stops the test here on a wrong count, since the lines below index rows 1 and 2.
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[1].fields, (std::vector<std::string>{"x,1", "say \"hi\"\nthere"}));
    // Rows are told the line they start on, past quoted line breaks and blank lines.
    EXPECT_EQ(table.rows[1].line, 2u);
    EXPECT_EQ(table.rows[2].line, 5u);
}

// Two tabs in a row enclose an empty field. If they were taken as one separator, "B" would move
// from the Lab column to the Name column.
TEST(CsvTable, TabSeparatedKeepsEmptyFields) {
    CsvTable table = readCsv("ID\tName\tLab\nS1\t\tB\n");
    EXPECT_EQ(table.separator, '\t');
    EXPECT_EQ(table.rows[1].fields, (std::vector<std::string>{"S1", "", "B"}));
}

TEST(CsvTable, GivenSeparatorWinsOverDetection) {
    // With ',' given, the semicolon is plain text, so the line gives "a;b" and "c" rather than "a"
    // and "b,c".
    EXPECT_EQ(readCsv("a;b,c\n", ',').rows[0].fields, (std::vector<std::string>{"a;b", "c"}));
}

TEST(CsvTable, UnclosedQuoteIsAnError) {
    CsvTable table = readCsv("a,b\n1,\"open\n2,3\n");
    EXPECT_FALSE(table.failure.ok());
    EXPECT_FALSE(table.failure.text().empty());
    EXPECT_EQ(table.failureLine, 2u);
}

// One cell value, the kind of group its column holds and the button code expected for it. An empty
// code means that no button matches.
struct GroupCase {
    const char* value;
    GroupKind kind;
    const char* code;
};

TEST(GroupCode, ValuesMapToButtonCodes) {
    // Letter case, a leading word and a hyphen do not matter, but the number or letter must belong
    // to a button: "Lecture 5", "12" and "Lab E" give an empty code. "12" also shows that the
    // number is read whole, not by its first digit. The first letter is not enough for a strand,
    // since "Computer" gives CP and "Communications" gives C.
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
    // The mapping is asked before the built-in rules: "Lab C" would give C by the rules but gives
    // A here. The key is found despite the spaces around the value and its different letter case.
    GroupMapping mapping = {{"Tutorial 7", "3"}, {"Lab C", "A"}};
    EXPECT_EQ(groupCodeFor(" tutorial 7 ", GroupKind::lecture, mapping), "3");
    EXPECT_EQ(groupCodeFor("Lab C", GroupKind::lab, mapping), "A");
}

// Names the columns of the header below. First and last stay empty because the name is in one
// column; tests that need another layout change their own copy.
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
    // S1 has three rows, and its modules MA201, PR201 and MA201 merge to two codes in order of
    // first appearance. The strand goes last on the line, after the modules, and an empty one
    // leaves no trailing comma, as with S2.
    RosterImport roster = importRoster(readCsv(header +
                                               "S1,\"Lynch, Aoife\",1,Lab A,Elec,MA201\n"
                                               "S2,Brendan Ahern,2,B,,MA201\n"
                                               "S1,\"Lynch, Aoife\",1,Lab A,Elec,PR201\n"
                                               "S1,\"Lynch, Aoife\",1,Lab A,Elec,MA201\n"),
                                       standardColumns(), {});
    EXPECT_TRUE(roster.problems.empty());
    EXPECT_EQ(roster.lines, (std::vector<std::string>{"Aoife Lynch,S1,1,A,MA201,PR201,E", "Brendan Ahern,S2,2,B,MA201"}));
    // Rows count every data row read, also those merged into an earlier student. Modules count
    // different codes over the whole roster: MA201 is taken by both students but counts once,
    // giving 2 and not 3.
    EXPECT_EQ(roster.rows, 4u);
    EXPECT_EQ(roster.modules, 2u);
}

TEST(RosterImport, ModulesFromSeveralColumnsAndNameFromTwo) {
    // The column names are in lower case while the header has capitals, so the lookup must ignore
    // case. Strand is left unset and adds nothing to the line, and the empty M2 cell adds no
    // module.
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

// One faulty export, the line its problem must name and a phrase its message must hold. The phrase
// is only part of the message, so the rest can be reworded without touching the table.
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
    // Texts with a NUL byte are built with an explicit length, 34 or 3, because a plain C string
    // would end at that byte. Some literals are cut in two so that the next character is not read
    // as part of the escape: "\x9B" "B" and "\0" "1". In the last case the line is 99 characters
    // of name, 2 of ID, 1 of lecture, 1 of lab, 101 of module code and 4 commas, which makes 208.
    const ProblemCase cases[] = {
        {"comma in ID", "\"S,1\",A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"slash in ID", "S/1,A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"backslash in ID", "S\\1,A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"colon in ID", "S:1,A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"NUL in ID, naming the log", std::string("AttendanceRecord.txt\0,A B,1,A,,M1\n", 34), 2,
         "holds a NUL byte"},
        {"line break in ID", "\"S\n1\",A B,1,A,,M1\n", 2, "holds a comma, slash"},
        {"empty ID", ",A B,1,A,,M1\n", 2, "no ID"},
        {"ID of another name", "S1,A B,1,A,,M1\nS1,C D,1,A,,M2\n", 3, "is \"A B\" on line 2"},
        {"ID the roster has for another name", "S2,C D,1,A,,M1\nS1,\"B, A\",1,A,,M1\nS3,E F,1,A,,M1\n", 3,
         "is \"Aoife Lynch\" in studentList.txt, not \"A B\"", {{"S1", "Aoife Lynch"}, {"S2", "C D"}}},
        {"two commas in name", "S1,\"B, A, C\",1,A,,M1\n", 2, "more than one comma"},
        {"line break in name", "S1,\"A\nB\",1,A,,M1\n", 2, "holds a line break"},
        {"long name", "S1," + std::string(100, 'n') + ",1,A,,M1\n", 2, "longer than 99"},
        {"more than eight modules", nineModules, 10, "more than 8 module codes"},
        {"comma left in a module code", "S1,A B,1,A,,\"M;1,2\"\n", 2,
         "module code \"1,2\" still holds ',' after its cell \"M;1,2\" was split on ';'"},
        {"white space left in a module code", "S1,A B,1,A,,\"EE301;EE302 EE303\"\n", 2,
         "module code \"EE302 EE303\" still holds white space after its cell"},
        {"more than eight codes in one cell", "S1,A B,1,A,,M1;M2;M3;M4;M5;M6;M7;M8;M9\n", 2, "more than 8 module codes"},
        {"formula as ID", "=1+2,A B,1,A,,M1\n", 2, "ID \"=1+2\" starts with '=', which a spreadsheet runs as a formula"},
        {"negative number as ID", "-5,A B,1,A,,M1\n", 2, "ID \"-5\" starts with '-'"},
        {"plus sign before ID", "+353,A B,1,A,,M1\n", 2, "ID \"+353\" starts with '+'"},
        {"formula as name", "S1,@SUM(A1),1,A,,M1\n", 2, "name \"@SUM(A1)\" starts with '@'"},
        {"formula made by turning the name", "S1,\"Lynch, =X\",1,A,,M1\n", 2, "name \"=X Lynch\" starts with '='"},
        {"tab in name", "S1,\"A\tB\",1,A,,M1\n", 2, "name \"A\tB\" holds a tab"},
        {"control character in name", "S1,A\x1B[2JB,1,A,,M1\n", 2, "holds the control character 0x1B"},
        {"C1 control character in name", "S1,A\xC2\x9B" "B,1,A,,M1\n", 2, "holds the control character U+009B"},
        {"name not in UTF-8", "S1,Se\xE1n Ryan,1,A,,M1\n", 2, "name \"Se\xE1n Ryan\" is not valid UTF-8 (byte 3"},
        {"NUL in module code", "S1,A B,1,A,," + std::string("M\0" "1", 3) + "\n", 2, "holds a NUL byte"},
        {"formula after splitting a module cell", "S1,A B,1,A,,EE301;-EE302\n", 2,
         "module code \"-EE302\" starts with '-'"},
        {"formula as lab group", "S1,A B,1,=A,,M1\n", 2, "lab group \"=A\" starts with '='"},
        {"control character in strand", "S1,A B,1,A,Elec\x01,M1\n", 2, "strand \"Elec\x01\" holds the control"},
        {"IDs that differ only in case", "S1,A B,1,A,,M1\ns1,C D,1,A,,M1\n", 3,
         "ID \"s1\" differs only in letter case from ID \"S1\" on line 2"},
        {"no module", "S1,A B,1,A,,\n", 2, "has no module code"},
        {"unmapped lecture", "S1,A B,Lecture 9,A,,M1\n", 2, "lecture group \"Lecture 9\" matches no group button"},
        {"no lab", "S1,A B,1,,,M1\n", 2, "no lab group"},
        {"unmapped strand", "S1,A B,1,A,Physics,M1\n", 2, "strand \"Physics\" matches no group button"},
        {"line over 199", "S1," + std::string(99, 'n') + ",1,A,,M1" + std::string(99, 'x') + "\n", 2,
         "would be 208 characters"},
    };
    for (const ProblemCase& c : cases) {
        // Most cases leave the roster names empty, so there is nothing to compare IDs with. In the
        // case that gives them, "B, A" is turned to "A B" before the comparison, and S3, which the
        // roster does not know, raises no problem.
        RosterImport roster = importRoster(readCsv(header + c.rows), standardColumns(), {}, c.roster);
        // Exactly one problem is wanted: a fault must not be reported twice, and the good rows
        // around it must raise none. It also guards the index 0 used below.
        ASSERT_EQ(roster.problems.size(), 1u) << c.name;
        EXPECT_EQ(roster.problems[0].line, c.line) << c.name;
        EXPECT_NE(roster.problems[0].message.find(c.says), std::string::npos) << c.name << ": "
                                                                                << roster.problems[0].message;
    }
}

TEST(RosterImport, FirstAndLastNameCellsAreJudgedApart) {
    RosterColumns columns = standardColumns();
    // This header has neither a whole name nor a strand, so both are cleared; a column that is
    // named but not found fails the import as a whole.
    columns.name.clear();
    columns.strand.clear();
    columns.first = "First";
    columns.last = "Last";
    // Joined, the first row's name would be "Ann -Ryan", which no longer starts with '-'. The
    // check therefore has to see each cell before the two are put together. The second row has its
    // hyphen and apostrophe inside the cells and passes.
    RosterImport roster = importRoster(readCsv("ID,First,Last,Lecture,Lab,Module\n"
                                               "S1,Ann,-Ryan,1,A,M1\n"
                                               "S2,Mary-Jane,O'Brien,1,A,M1\n"),
                                       columns, {});
    ASSERT_EQ(roster.problems.size(), 1u);
    EXPECT_EQ(roster.problems[0].line, 2u);
    EXPECT_NE(roster.problems[0].message.find("name \"-Ryan\" starts with '-'"), std::string::npos)
        << roster.problems[0].message;
}

// Hyphens, apostrophes and letters beyond ASCII inside a value are no formula and no control character.
TEST(RosterImport, HyphensApostrophesAndAccentsInsideValuesPass) {
    // The capital letter in the second name is the bytes C3 93. Taken alone, 93 falls in the range
    // of the C1 control characters, so the check has to decode the UTF-8 first, which gives the
    // letter U+00D3.
    RosterImport roster = importRoster(readCsv(header + "S-1,\"O'Brien, Mary-Jane\",1,A,,EE-301\n"
                                                        "S2,Se\xC3\xA1n \xC3\x93 Riada,1,A,,EE-301\n"),
                                       standardColumns(), {});
    // The message after << is only evaluated when the expectation fails, so problems[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(roster.problems.empty()) << roster.problems[0].message;
    EXPECT_EQ(roster.lines, (std::vector<std::string>{"Mary-Jane O'Brien,S-1,1,A,EE-301",
                                                      "Se\xC3\xA1n \xC3\x93 Riada,S2,1,A,EE-301"}));
}

TEST(RosterImport, ModuleCellsHoldingSeveralCodesAreSplit) {
    struct Case {
        const char* name;
        std::string rows;  // below the header, every row of ID S1
        std::vector<std::string> modules;
        // The exact summary expected: the separators used, each with the number of cells split by
        // it. It is empty when no cell had to be split.
        const char* said;  // splitCellsText
    };
    // The separator is chosen for each cell by itself, so one student's rows can mix them: two
    // cells split on ';' and one on white space give six codes and the counts 2 and 1. Eight codes
    // in one cell are still within the limit.
    const Case cases[] = {
        {"semicolon", "S1,A B,1,A,,\"EE301; EE302\"\n", {"EE301", "EE302"}, "split module cells on ';' (1 cell)"},
        {"comma inside quotes", "S1,A B,1,A,,\"EE301,EE302\"\n", {"EE301", "EE302"},
         "split module cells on ',' (1 cell)"},
        {"bar", "S1,A B,1,A,,EE301|EE302|EE303\n", {"EE301", "EE302", "EE303"}, "split module cells on '|' (1 cell)"},
        {"runs of white space and line breaks", "S1,A B,1,A,,\"EE301   EE302\nEE303\"\n", {"EE301", "EE302", "EE303"},
         "split module cells on white space (1 cell)"},
        // Spaces beside the separator pad the codes; ';' comes before ','; empty and repeated codes drop out.
        {"semicolon before comma and space", "S1,A B,1,A,,\"EE301 ; EE302;;EE301;\"\n", {"EE301", "EE302"},
         "split module cells on ';' (1 cell)"},
        {"each cell by its own separator", "S1,A B,1,A,,EE301;EE302\nS1,A B,1,A,,EE303 EE304\nS1,A B,1,A,,EE305;EE306\n",
         {"EE301", "EE302", "EE303", "EE304", "EE305", "EE306"},
         "split module cells on ';' (2 cells), on white space (1 cell)"},
        {"one code a cell", "S1,A B,1,A,,EE301\nS1,A B,1,A,,EE302\n", {"EE301", "EE302"}, ""},
        {"eight codes in one cell", "S1,A B,1,A,,M1;M2;M3;M4;M5;M6;M7;M8\n", {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"},
         "split module cells on ';' (1 cell)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RosterImport roster = importRoster(readCsv(header + c.rows), standardColumns(), {});
        ASSERT_TRUE(roster.problems.empty()) << roster.problems[0].message;
        // All rows share the name, ID, lecture and lab and have no strand, so the expected line is
        // this fixed start followed by the codes in order.
        std::string line = "A B,S1,1,A";
        for (const std::string& module : c.modules) line += "," + module;
        EXPECT_EQ(roster.lines, std::vector<std::string>{line});
        EXPECT_EQ(splitCellsText(roster.splitCells), c.said);
    }
}

TEST(RosterImport, MissingColumnNamesTheHeader) {
    RosterColumns columns = standardColumns();
    // The header has "Lab", which is only the beginning of the name asked for, and that must not
    // count as a match.
    columns.lab = "Lab Group";
    RosterImport roster = importRoster(readCsv(header + "S1,A B,1,A,,M1\n"), columns, {});
    // A missing column concerns the whole table, so it is told in columnFailure instead of the
    // problems of single rows, and no line is made.
    EXPECT_NE(roster.columnFailure.text().find("no column \"Lab Group\""), std::string::npos)
        << roster.columnFailure.text();
    EXPECT_TRUE(roster.lines.empty());
}

struct GuessCase {
    std::vector<std::string> header;
    RosterColumns expected;
};

TEST(RosterImport, ColumnsAreGuessedFromTheWordsOfTheHeader) {
    // The expected columns are filled by position: name, first, last, ID, lecture, lab, strand,
    // modules. A change in the order of the fields of RosterColumns would silently shift these
    // values. Guesses keep the header's own spelling, although case, '_' and '-' are ignored in
    // finding the words, as "FIRST_NAME" and "last-name" show.
    const GuessCase cases[] = {
        {{"Student ID", "Full Name", "Lecture", "Lab Group", "Strand", "Module"},
         {"Full Name", "", "", "Student ID", "Lecture", "Lab Group", "Strand", {"Module"}}},
        // The name in two columns; every module column taken; "Practical" is the lab.
        {{"Surname", "Forename", "Student Number", "Lecture Group", "Practical", "Module 1", "Module 2"},
         {"", "Forename", "Surname", "Student Number", "Lecture Group", "Practical", "", {"Module 1", "Module 2"}}},
        // First and last name win over a whole name; a group's or a module's ID is not the student's.
        {{"FIRST_NAME", "last-name", "Name", "Lab ID", "Module ID", "ID", "Lecture"},
         {"", "FIRST_NAME", "last-name", "ID", "Lecture", "Lab ID", "", {"Module ID"}}},
        // The first column of a kind wins; a first name alone gives way to a whole name.
        {{"student no", "First Name", "Full Name", "Lab", "Lab (2)", "modules"},
         {"Full Name", "", "", "student no", "", "Lab", "", {"modules"}}},
        // Nothing to guess: the fields stay empty. "Identity" and "Lab" inside "Label" are not words.
        {{"Identity", "Label", "Email", "Programme"}, {}},
    };
    for (const GuessCase& c : cases) {
        const RosterColumns guessed = guessRosterColumns(c.header);
        SCOPED_TRACE(c.header.front());
        // The fields are compared one by one so that a failure shows which guess was wrong.
        EXPECT_EQ(guessed.name, c.expected.name);
        EXPECT_EQ(guessed.first, c.expected.first);
        EXPECT_EQ(guessed.last, c.expected.last);
        EXPECT_EQ(guessed.id, c.expected.id);
        EXPECT_EQ(guessed.lecture, c.expected.lecture);
        EXPECT_EQ(guessed.lab, c.expected.lab);
        EXPECT_EQ(guessed.strand, c.expected.strand);
        EXPECT_EQ(guessed.modules, c.expected.modules);
    }
}

TEST(RosterImport, ColumnsAreCompleteWithTheIdANameBothGroupsAndAModule) {
    // The strand is empty here and the columns still count as complete, so it is optional. Each
    // variant below is a copy with one thing changed, which ties its result to that change.
    const RosterColumns whole = {"Name", "", "", "ID", "Lecture", "Lab", "", {"Module"}};
    EXPECT_TRUE(rosterColumnsComplete(whole));
    RosterColumns split = whole;
    split.name.clear();
    split.last = "Surname";
    EXPECT_TRUE(rosterColumnsComplete(split)) << "a last name alone is a name";
    RosterColumns both = split;
    // Name and last are now both set, which leaves two sources for one name, so the choice is
    // refused rather than one of them preferred.
    both.name = "Name";
    EXPECT_FALSE(rosterColumnsComplete(both)) << "the name whole and in parts at once";
    RosterColumns noName = split;
    noName.last.clear();
    EXPECT_FALSE(rosterColumnsComplete(noName));
    RosterColumns noModule = whole;
    noModule.modules.clear();
    EXPECT_FALSE(rosterColumnsComplete(noModule));
    RosterColumns noLab = whole;
    noLab.lab.clear();
    EXPECT_FALSE(rosterColumnsComplete(noLab));
}

TEST(RosterImport, GroupMappingPairsSplitAtTheLastEquals) {
    GroupMapping mapping;
    EXPECT_TRUE(addGroupMapping("Tutorial 7=3", mapping));
    // Splitting at the last equals sign lets the value hold one itself: "a=b=CP" maps "a=b" to CP.
    EXPECT_TRUE(addGroupMapping("a=b=CP", mapping));
    // Refused are a text without an equals sign, a code that no button has, an empty code and a
    // code with a space before it, since the code is not trimmed.
    for (const char* refused : {"Tutorial 7", "Lab Z=Z", "Lab Z=", "x= 3"}) EXPECT_FALSE(addGroupMapping(refused, mapping)) << refused;
    // The mapping holds just the two accepted pairs, so a refused text leaves it unchanged.
    EXPECT_EQ(mapping, (GroupMapping{{"Tutorial 7", "3"}, {"a=b", "CP"}}));
}

}  // namespace
