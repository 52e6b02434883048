#include "rollcall/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// The year and month are shifted to what std::tm holds: years since 1900 and months from 0. The
// day of the year also counts from 0 and is passed in, since nothing here derives it: 15 December
// 2026 is 348.
std::tm calendarTime(int year, int month, int day, int hour, int minute, int second, int dayOfYear) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_yday = dayOfYear;
    return t;
}

TEST(JournalTimestamp, CarriesTheOffsetOfTheLocalClock) {
    struct Case {
        const char* name;
        std::tm local, utc;
        std::string expected;
    };
    // The offset is local minus UTC, and the two may lie on different days. In WestAcrossMidnight
    // 19:30 is a day behind 00:30, so 19:30 - 24:30 gives -05:00. Over a new year the day numbers
    // mislead: in EastIntoANewYear local day 0 comes after UTC day 364, so the year has to count
    // as well, and 8 + 24 - 21 gives +11:00.
    const Case cases[] = {
        {"UtcItself", calendarTime(2026, 12, 15, 9, 0, 3, 348), calendarTime(2026, 12, 15, 9, 0, 3, 348),
         "2026-12-15T09:00:03+00:00"},
        {"EastOfUtc", calendarTime(2026, 12, 15, 10, 0, 3, 348), calendarTime(2026, 12, 15, 9, 0, 3, 348),
         "2026-12-15T10:00:03+01:00"},
        {"WestAcrossMidnight", calendarTime(2026, 12, 14, 19, 30, 0, 347), calendarTime(2026, 12, 15, 0, 30, 0, 348),
         "2026-12-14T19:30:00-05:00"},
        {"HalfHourAcrossMidnight", calendarTime(2026, 12, 16, 5, 15, 59, 349),
         calendarTime(2026, 12, 15, 23, 45, 59, 348), "2026-12-16T05:15:59+05:30"},
        {"EastIntoANewYear", calendarTime(2027, 1, 1, 8, 0, 0, 0), calendarTime(2026, 12, 31, 21, 0, 0, 364),
         "2027-01-01T08:00:00+11:00"},
        {"WestIntoTheOldYear", calendarTime(2026, 12, 31, 15, 0, 0, 364), calendarTime(2027, 1, 1, 1, 0, 0, 0),
         "2026-12-31T15:00:00-10:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTimestamp(c.local, c.utc), c.expected) << c.name;
        // Asks about the expected text, not the formatted one, so isTimestamp is checked even
        // where formatTimestamp gets a case wrong.
        EXPECT_TRUE(isTimestamp(c.expected)) << c.name;
    }
}

// Every character of a journal time replaced by every byte, and the time cut or lengthened: a text is a
// time exactly when each character is of its kind by the shape, read one character at a time.
TEST(JournalTimestamp, IsTheShapeWhateverByteStandsAnywhere) {
    const std::string shape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    auto fitsShape = [&](const std::string& text) {
        if (text.size() != shape.size()) return false;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const unsigned char got = static_cast<unsigned char>(text[i]);
            const bool fits = shape[i] == 'd'   ? got >= '0' && got <= '9'
                              : shape[i] == '+' ? got == '+' || got == '-'
                                                : got == static_cast<unsigned char>(shape[i]);
            if (!fits) return false;
        }
        return true;
    };
    const std::string time = "2026-12-15T09:00:03+01:00";
    for (std::size_t at = 0; at < time.size(); ++at) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string text = time;
            text[at] = static_cast<char>(byte);
            EXPECT_EQ(isTimestamp(text), fitsShape(text)) << "byte " << byte << " at " << at;
        }
    }
    for (const std::string& text : {time.substr(0, 24), time + "0", std::string(), std::string(25, '0'), std::string(25, '9')})
        EXPECT_EQ(isTimestamp(text), fitsShape(text)) << text;
}

TEST(JournalLine, ReadsBackAsWritten) {
    const JournalEntry entry{"2026-12-15T09:00:03+01:00", "PR201", "CP", 12, "S24002", "3",
                             "2026-12-15T09:00:10+01:00"};
    const std::string line = journalLine(entry);
    EXPECT_EQ(line, "2026-12-15T09:00:03+01:00,PR201,CP,12,S24002,3,2026-12-15T09:00:10+01:00\r\n");
    JournalEntry read;
    // The parser takes a line without its break, so the two characters "\r\n" are cut off first.
    ASSERT_TRUE(parseJournalLine(std::string_view(line).substr(0, line.size() - 2), read));
    EXPECT_EQ(read.started, entry.started);
    EXPECT_EQ(read.module, entry.module);
    EXPECT_EQ(read.group, entry.group);
    EXPECT_EQ(read.place, entry.place);
    EXPECT_EQ(read.id, entry.id);
    EXPECT_EQ(read.status, entry.status);
    EXPECT_EQ(read.marked, entry.marked);
}

TEST(JournalLine, RefusesWhatItCannotTrust) {
    const std::string t = "2026-12-15T09:00:03+01:00";
    const char* const good = "2026-12-15T09:00:03+01:00,PR201,2,1,S24002,1,2026-12-15T09:00:10+01:00";
    JournalEntry entry;
    // The refused lines below are mostly this one with a single thing changed. It has to parse, or
    // their refusal would prove nothing about the change.
    ASSERT_TRUE(parseJournalLine(good, entry));
    const std::string refused[] = {
        "",
        t + ",PR201,2,1,S24002,1",                       // six fields
        t + ",PR201,2,1,S24002,1," + t + ",x",           // eight
        t + ",,2,1,S24002,1," + t,                       // an empty module
        t + ",PR201,2,0,S24002,1," + t,                  // place 0
        t + ",PR201,2,01,S24002,1," + t,                 // a place with a leading zero
        t + ",PR201,2,-1,S24002,1," + t,                 // a negative place
        t + ",PR201,2,1x,S24002,1," + t,                 // not a number
        t + ",PR201,2,9999999999,S24002,1," + t,         // beyond any list
        t + ",PR201,2,1,S24002,5," + t,                  // status 5
        t + ",PR201,2,1,S24002,11," + t,                 // status of two characters
        "2026-12-15 09:00:03+01:00,PR201,2,1,S24002,1," + t,  // a space for the T
        t + ",PR201,2,1,S24002,1,2026-12-15T09:00:10Z",  // no offset
    };
    for (const std::string& line : refused) EXPECT_FALSE(parseJournalLine(line, entry)) << line;
}

// A line read after another of its roll call, whose start, module and group it shares, splits as
// it does alone; so does one that only seems to share them.
TEST(JournalLine, ALineAfterAnotherSplitsAsItDoesAlone) {
    const std::string t = "2026-12-15T09:00:03+01:00", m = "2026-12-15T09:00:10+01:00";
    const std::string first = t + ",PR201,2,1,S24002,1," + m;
    struct Case {
        std::string before, line;
    };
    const Case cases[] = {
        {first, t + ",PR201,2,2,S24003,3," + m},          // the same roll call
        {first, "2026-12-15T10:00:03+01:00,PR201,2,2,S24003,3," + m},  // another start
        {first, t + ",PR201,22,2,S24003,3," + m},         // a group that begins with the other's
        {first, t + ",PR2011,2,2,S24003,3," + m},         // a module that begins with the other's
        {first, t + ",PR201,2"},                          // no more than the other's first fields
        {first, t + ",PR201,2,"},
        {first, t + ",PR201,2,2,S24003,3"},               // six fields
        {first, t + ",PR201,2,2,S24003,3," + m + ",x"},   // eight
        {first, t + ",PR201,2,2,,3," + m},                // an empty ID
        {first, t + ",PR201,2,02,S24003,3," + m},         // a place with a leading zero
        {first, t + ",PR201,2,2,S24003,5," + m},          // status 5
        {first, t + ",PR201,2,2,S24003,3,2026-12-15T09:00:10Z"},  // no offset
        {"", first},                                      // no line before
        {t + ",PR201,2,0,S24002,1," + m, first},          // one before that is no journal line
    };
    for (const Case& c : cases) {
        JournalFields before, after, alone;
        const bool beforeSplit = splitJournalLine(c.before, before);
        if (!beforeSplit) before = JournalFields{};
        const bool split = splitJournalLine(c.line, alone);
        ASSERT_EQ(splitJournalLineAfter(c.line, before, after), split) << c.line;
        if (!split) continue;
        auto all = [](const JournalFields& f) {
            return std::make_tuple(f.started, f.module, f.group, f.place, f.id, f.status, f.marked);
        };
        EXPECT_EQ(all(after), all(alone)) << c.line;
        // Views of the line read, not of the one before.
        EXPECT_EQ(after.started.data(), c.line.data()) << c.line;
        EXPECT_EQ(after.group.data(), alone.group.data()) << c.line;
    }
}

const std::string today = "2026-12-15";
// The position in this list gives the place, counted from 1: S1 has place 1 and S4 place 4.
const std::vector<std::string> classIds = {"S1", "S2", "S3", "S4"};

TEST(ContinuingARollCall, GoesOnAtTheFirstUnmarkedPlace) {
    struct Case {
        const char* name;
        LastRollCall last;
        int place;
    };
    const std::string morning = "2026-12-15T09:00:03+01:00";
    // Places and IDs run in parallel: the first place belongs to the first ID. The answer is the
    // lowest place without a mark, not the one after the last mark, so 1, 3, 4 gives 2. In
    // ClassListChangedSince place 2 was marked for S9 but the list now has S2 there, so the marks
    // no longer fit the list and the answer is 0.
    const Case cases[] = {
        {"NoRollCall", {}, 0},
        {"TwoOfFourMarked", {morning, {1, 2}, {"S1", "S2"}}, 3},
        {"MarkedOutOfOrderByTwoWindows", {morning, {2, 1, 3}, {"S2", "S1", "S3"}}, 4},
        {"GapLeftByAMarkThatIsMissing", {morning, {1, 3, 4}, {"S1", "S3", "S4"}}, 2},
        {"NoMarkLeft", {morning, {}, {}}, 0},
        {"EveryStudentMarked", {morning, {1, 2, 3, 4}, {"S1", "S2", "S3", "S4"}}, 0},
        {"StartedYesterday", {"2026-12-14T09:00:03+01:00", {1}, {"S1"}}, 0},
        {"ClassListChangedSince", {morning, {1, 2}, {"S1", "S9"}}, 0},
        {"PlaceBeyondTheList", {morning, {5}, {"S5"}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(placeToContinue(c.last, classIds, today), c.place) << c.name;
}

TEST(ContinuingARollCall, TakesTheLastRollCallOfItsModuleAndGroup) {
    RecordStream journal = recordStreamFromText(
        "2026-12-15T08:00:00+01:00,EE401,C,1,S1,1,2026-12-15T08:00:05+01:00\r\n"
        "2026-12-15T09:00:00+01:00,EE401,C,1,S1,2,2026-12-15T09:00:05+01:00\r\n"
        "2026-12-15T09:30:00+01:00,EE401,A,1,S7,1,2026-12-15T09:30:05+01:00\r\n"  // another group
        "not a journal line\r\n"
        "2026-12-15T09:00:00+01:00,EE401,C,2,S2,1,2026-12-15T09:00:09+01:00\r\n"
        "2026-12-15T09:40:00+01:00,EE402,C,1,S1,1,2026-12-15T09:40:05+01:00\r\n"  // another module
        "2026-12-15T11:00:00+01:00,EE401,C,3,S3,1,2026-12-15T11:00:05+01:00\r\n"  // started after now
        "2026-12-15T09:00:00+01:00,EE401,C,4,S4,1,2026-12-15T09:0");               // cut short
    // With now at 10:00, the 09:00 roll call wins over the one of 08:00, and its marks are
    // gathered although other lines stand between them. The roll call of 11:00 is left out but
    // counted in laterThanNow. The unreadable line is passed over, and the mark of S4 is missing
    // because its line breaks off.
    const LastRollCall last = findLastRollCall(journal, "EE401", "C", "2026-12-15T10:00:00+01:00");
    EXPECT_EQ(last.started, "2026-12-15T09:00:00+01:00");
    EXPECT_EQ(last.places, (std::vector<int>{1, 2}));
    EXPECT_EQ(last.ids, (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(last.laterThanNow, 1);
}

}  // namespace
