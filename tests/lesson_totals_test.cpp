// The roll calls held of each module and group beside the lesson totals, and modulesTotal.txt set to them.
#include "reports/lesson_totals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The totals file with every total set to the roll calls held, as lessons --write sets it.
Result<std::string> setToRollCalls(std::string_view totals, const std::vector<ModuleLessons>& modules,
                                   const std::string& file, std::vector<TotalChange>& changes) {
    // The modules go in twice: as what the file holds now, and through rollCallTotals as the
    // totals to set. The file name serves the message of a refusal, and changes is filled for the
    // caller.
    return withLessonTotals(totals, modules, rollCallTotals(modules), file, changes);
}

// One roll call of a module and group; its marks do not matter here.
LessonRow rollCall(const char* module, const char* started, const char* group) {
    // Fields not set here keep what LessonRow gives them by default, so a test that comes to
    // depend on another field must set it.
    LessonRow row;
    row.module = module;
    row.started = started;
    row.group = group;
    return row;
}

// The modules as "module total|groups|most", total "-" when none.
std::vector<std::string> described(const std::vector<ModuleLessons>& modules) {
    std::vector<std::string> lines;
    for (const ModuleLessons& module : modules) {
        // The total is printed as the text read, not as a number, so a space before it in the file
        // shows up: " 13" gives "MA201  13" with two spaces.
        std::string line = module.module + " " + (module.hasTotal ? module.total : "-") + "|";
        // Each group ends with a space, also the last one, so the expected texts have a space
        // before the second bar, as in "1:2 2:1 |2".
        for (const auto& [group, count] : module.rollCallsByGroup) line += group + ":" + std::to_string(count) + " ";
        lines.push_back(line + "|" + std::to_string(module.mostRollCalls));
    }
    return lines;
}

// Modules of the file come first, in the order of their first lines, then those known only from
// roll calls, here AB1 before XX9 although XX9 was held first in the list. PR201 has two roll
// calls in group 1 and one in group 2, so its most is 2, not the sum 3.
TEST(LessonsOfModules, CountEachGroupsRollCallsBesideTheLastTotal) {
    const std::vector<LessonRow> rollCalls = {
        rollCall("MA201", "2026-12-01T09:00:00+01:00", "A"), rollCall("PR201", "2026-12-01T09:00:00+01:00", "1"),
        rollCall("PR201", "2026-12-01T09:00:00+01:00", "2"),  // the same start, another group
        rollCall("PR201", "2026-12-08T09:00:00+01:00", "1"), rollCall("XX9", "2026-12-02T09:00:00+01:00", "3"),
        rollCall("AB1", "2026-12-02T09:00:00+01:00", "B"),
    };
    // The byte-order mark must not become part of PR201. MA201 stands twice: it keeps its first
    // place but takes the later total, " 13". The line with only a code and the empty line add no
    // module.
    const std::string totals = "\xEF\xBB\xBFPR201,10\r\nMA201,12\r\nEE2,32\r\nonly a code\r\n\r\nMA201, 13,x\r\n";
    EXPECT_EQ(described(lessonsOfModules(totals, rollCalls)),
              (std::vector<std::string>{"PR201 10|1:2 2:1 |2", "MA201  13|A:1 |1", "EE2 32||0", "AB1 -|B:1 |1",
                                        "XX9 -|3:1 |1"}));
}

TEST(WithRollCallTotals, SetsTheTotalsThatDifferAndKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string totals;
        std::vector<LessonRow> rollCalls;
        std::string expected;
        std::vector<std::string> changes;
    };
    // pr1 and pr2 are two starts of group 1 and pr3 is one of group 2, so all three together still
    // make a total of 2.
    const LessonRow pr1 = rollCall("PR201", "2026-12-01T09:00:00+01:00", "1");
    const LessonRow pr2 = rollCall("PR201", "2026-12-08T09:00:00+01:00", "1");
    const LessonRow pr3 = rollCall("PR201", "2026-12-01T09:00:00+01:00", "2");
    const LessonRow xx = rollCall("XX9", "2026-12-01T09:00:00+01:00", "A");
    // When a module has several lines, all are set but one change is reported, with the last total
    // as the old one: 9 and 10 give "PR201 10->2". Empty fields are passed over in finding the
    // module and its total, so ",PR201,,10" has the total 10. Here " 2x" counts as 2 and is left
    // alone when two roll calls were held.
    const Case cases[] = {
        {"the most of one group, the rest of the line kept",
         "PR201,10,note\r\nMA201,12\n",
         {pr1, pr2, pr3},
         "PR201,2,note\r\nMA201,12\n",
         {"PR201 10->2"}},
        {"every line of the module",
         "PR201,9\r\nMA201,12\r\nPR201,10\r\n",
         {pr1, pr2},
         "PR201,2\r\nMA201,12\r\nPR201,2\r\n",
         {"PR201 10->2"}},
        {"empty fields and a byte-order mark stay",
         "\xEF\xBB\xBF,PR201,,10\r\n",
         {pr1},
         "\xEF\xBB\xBF,PR201,,1\r\n",
         {"PR201 10->1"}},
        {"a module without a line gets one, after a last line without a break",
         "MA201,12",
         {xx},
         "MA201,12\r\nXX9,1\r\n",
         {"XX9 ->1"}},
        {"a line without a total is no total", "PR201\r\n", {pr1}, "PR201\r\nPR201,1\r\n", {"PR201 ->1"}},
        {"into an empty file", "", {xx}, "XX9,1\r\n", {"XX9 ->1"}},
        {"a total read as the same number stays as written", "PR201, 2x\r\n", {pr1, pr2}, "PR201, 2x\r\n", {}},
        {"modules without roll calls stay", "MA201,12\r\nEE2,abc\r\n", {}, "MA201,12\r\nEE2,abc\r\n", {}},
        {"a total below the roll calls goes up, one above comes down",
         "PR201,1\r\nXX9,7\r\n",
         {pr1, pr2, xx},
         "PR201,2\r\nXX9,1\r\n",
         {"PR201 1->2", "XX9 7->1"}},
    };
    for (const Case& c : cases) {
        std::vector<TotalChange> changes;
        // The modules must be read from the same text that is then changed, since they carry the
        // old totals.
        Result<std::string> contents =
            setToRollCalls(c.totals, lessonsOfModules(c.totals, c.rollCalls), "modulesTotal.txt", changes);
        // Stops the whole test, not just this case, because the contents are dereferenced next.
        ASSERT_TRUE(contents.ok()) << c.name << ": " << contents.status().message();
        EXPECT_EQ(*contents, c.expected) << c.name;
        // The old total is empty for a module that had none, hence "XX9 ->1".
        std::vector<std::string> changed;
        for (const TotalChange& change : changes)
            changed.push_back(change.module + " " + change.before + "->" + std::to_string(change.after));
        EXPECT_EQ(changed, c.changes) << c.name;
    }
}

// The long line names no module that is to be set, yet the whole change is refused.
TEST(WithRollCallTotals, RefusesALineTheReportsReadInPieces) {
    const std::string totals = "MA201,12\r\n" + std::string(100, 'x') + "\r\nPR201,10\r\n";
    const std::vector<LessonRow> rollCalls = {rollCall("PR201", "2026-12-01T09:00:00+01:00", "1")};
    std::vector<TotalChange> changes;
    Result<std::string> contents =
        setToRollCalls(totals, lessonsOfModules(totals, rollCalls), "modulesTotal.txt", changes);
    ASSERT_FALSE(contents.ok());
    // The line's number, counted from 1, is part of the file the status names.
    EXPECT_EQ(contents.status().file(), "modulesTotal.txt:2");
    EXPECT_NE(contents.status().text().find("more than 99 characters"), std::string::npos) << contents.status().text();
    // A line of 99 characters is read whole.
    const std::string longest = "PR201," + std::string(93, '1') + "\r\n";
    // 6 characters, 93 digits and the two of the line break: 99 without the break.
    ASSERT_EQ(longest.size(), 101u);
    EXPECT_TRUE(setToRollCalls(longest, lessonsOfModules(longest, rollCalls), "modulesTotal.txt", changes).ok());
}

// Unlike the totals taken from roll calls, a given total is compared as text: " 2x" is replaced by
// "2" although both read as 2.
TEST(WithLessonTotals, SetsTheTotalsGivenWhereTheFileHasAnotherText) {
    struct Case {
        const char* name;
        std::string totals;
        std::vector<NewTotal> set;
        std::string expected;
        std::vector<std::string> changes;
    };
    // New lines follow the order given, XX9 before AB1, not the alphabet. Of two totals for PR201,
    // 5 is written and 6 ignored.
    const Case cases[] = {
        {"a text read as the same number is written as typed", "PR201, 2x\r\n", {{"PR201", 2}}, "PR201,2\r\n",
         {"PR201  2x->2"}},
        {"the total the file has is no change", "PR201,2\r\nMA201,3\r\n", {{"PR201", 2}}, "PR201,2\r\nMA201,3\r\n", {}},
        {"a module without roll calls is set too", "EE2,32\r\n", {{"EE2", 30}}, "EE2,30\r\n", {"EE2 32->30"}},
        {"modules without a line get one each, in the order given", "", {{"XX9", 1}, {"AB1", 3}},
         "XX9,1\r\nAB1,3\r\n", {"XX9 ->1", "AB1 ->3"}},
        {"a module given twice takes the first", "PR201,1\r\n", {{"PR201", 5}, {"PR201", 6}}, "PR201,5\r\n",
         {"PR201 1->5"}},
    };
    for (const Case& c : cases) {
        std::vector<TotalChange> changes;
        // No roll calls are passed, so every new total comes from the case's own list.
        Result<std::string> contents =
            withLessonTotals(c.totals, lessonsOfModules(c.totals, {}), c.set, "modulesTotal.txt", changes);
        ASSERT_TRUE(contents.ok()) << c.name << ": " << contents.status().message();
        EXPECT_EQ(*contents, c.expected) << c.name;
        std::vector<std::string> changed;
        for (const TotalChange& change : changes)
            changed.push_back(change.module + " " + change.before + "->" + std::to_string(change.after));
        EXPECT_EQ(changed, c.changes) << c.name;
    }
}

// Spaces around the number and leading zeros are accepted, a sign, a point or a space inside is
// not. 99999 is still taken, 100000 no longer; "1O" ends in a letter.
TEST(TypedLessonTotal, TakesWholeNumbersOnly) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},          {" 7 ", 7},          {"0", 0},           {"0012", 12},        {"99999", 99999},
        {"100000", std::nullopt}, {"1O", std::nullopt}, {"-3", std::nullopt}, {"+3", std::nullopt},
        {"12.5", std::nullopt},   {"1 2", std::nullopt}, {"", std::nullopt},   {"  ", std::nullopt},
    };
    // A refusal is an empty optional, which differs from a typed 0.
    for (const auto& [typed, expected] : cases) EXPECT_EQ(typedLessonTotal(typed), expected) << '"' << typed << '"';
}

}  // namespace
