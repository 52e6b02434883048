// The shortcuts of the loops over the attendance log and the roster give what the plain readers
// give: forEachRecordLine the lines of readRecordLine, nextFieldEquals and fieldEquals what nextField
// and == decide, commaBits and byteBits the bytes they look for, containsText what find finds; in
// each build of the byte searches, the widest one or a narrower one that a test build asks for.
#include "rollcall/record_format.h"

#if defined(ATTENDANCE_SWAR) && (defined(ATTENDANCE_BITS_SSE2) || !defined(ATTENDANCE_BITS_SWAR))
#error "a build with ATTENDANCE_SWAR tests the searches of eight bytes a word"
#endif
#if defined(ATTENDANCE_SCALAR) && (defined(ATTENDANCE_BITS_SSE2) || defined(ATTENDANCE_BITS_SWAR))
#error "a build with ATTENDANCE_SCALAR tests the searches of a byte at a time"
#endif

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference for the loop. The stream comes by value, so each helper reads one of its own from
// the start.
std::vector<std::string> linesByReads(RecordStream stream, std::size_t maxChars) {
    std::vector<std::string> lines;
    std::string_view line;
    while (readRecordLine(stream, maxChars, line)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> linesByLoop(RecordStream stream, std::size_t maxChars) {
    std::vector<std::string> lines;
    forEachRecordLine(stream, maxChars, [&](std::string_view line) { lines.emplace_back(line); });
    std::string_view after;
    // The loop must leave the stream at its end; lines it left unread would otherwise show only as
    // a shorter list. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_FALSE(readRecordLine(stream, maxChars, after)) << "the loop stopped before the end";
    return lines;
}

std::string chars(std::size_t count, char c = 'x') { return std::string(count, c); }

// A text of lines of every length around the maximum, ending in LF, CR LF or a lone CR, and empty lines.
std::string mixedText(std::mt19937& random, std::size_t bytes, std::size_t maxChars) {
    // CR stands among the ordinary characters, so lone CRs turn up inside lines and right before a
    // break. The array has no terminator, so sizeof counts just the characters listed.
    const char alphabet[] = {'a', ',', '\r', '1', ' ', '\0'};
    std::string text;
    while (text.size() < bytes) {
        std::size_t nearMaximum = maxChars + random() % 5;  // two under the maximum to two over it
        // Subtracting from a smaller unsigned number would wrap to a huge length. With a maximum
        // of 1 the sum can be 1, which becomes 0 here.
        nearMaximum = nearMaximum >= 2 ? nearMaximum - 2 : 0;
        // About a quarter of the lengths lie near the maximum, where the rules for pieces change.
        // The rest go up to 2 * maxChars + 59: for 199 that is 457, which comes in three pieces of
        // 199, 199 and 59.
        std::size_t length = random() % 4 == 0 ? nearMaximum : random() % (2 * maxChars + 60);
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % sizeof alphabet];
        switch (random() % 4) {
        case 0: text += '\n'; break;
        // A CR alone ends no line, so the next round's characters carry on the same one.
        case 1: text += '\r'; break;
        default: text += "\r\n"; break;
        }
    }
    return text;
}

// A case holds no expected lines: what successive reads of the same text give is the answer.
struct TextCase {
    const char* name;
    std::string text;
    std::size_t maxChars;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class LoopOverLines : public ::testing::TestWithParam<TextCase> {};

TEST_P(LoopOverLines, GivesTheLinesOfSuccessiveReads) {
    const TextCase& c = GetParam();
    // Reading uses a stream up, so each side gets a new one over the same text.
    EXPECT_EQ(linesByLoop(recordStreamFromText(c.text), c.maxChars),
              linesByReads(recordStreamFromText(c.text), c.maxChars));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopOverLines,
    ::testing::Values(
        TextCase{"Records", "S1,M1,1\r\nS2,M1,2\r\n", 199},
        TextCase{"LastLineWithoutBreak", "S1,M1,1\r\nS2", 199},
        TextCase{"EmptyText", "", 199},
        TextCase{"EmptyLines", "\n\r\n\n", 199},
        TextCase{"LongLineInPieces", chars(450) + "\r\n" + chars(3), 199},
        TextCase{"MaximumThenLf", chars(199) + "\nb\n", 199},
        TextCase{"MaximumThenCrLf", chars(199) + "\r\nb", 199},
        TextCase{"OneUnderTheMaximumThenCrLf", chars(198) + "\r\n" + chars(198) + "\r\n", 199},
        TextCase{"LoneCrs", "a\rb\r\nc\r", 199},
        TextCase{"ShortMaximum", chars(99) + "\r\n" + chars(100) + "\n" + chars(250), 99},
        TextCase{"MaximumOfOne", "ab\n\nc\r\n", 1},
        TextCase{"LinesAcrossTheMarkWords", [] {
                     std::string text;
                     // Each line is one longer than the last, so the breaks fall at offsets 0, 2,
                     // 5, 9, 14 and so on, and in the course of the text at each of the 64 places
                     // of a 64-byte block. Lines longer than 99 also come in two pieces.
                     for (std::size_t length = 0; length < 140; ++length) text += chars(length, 'a') + "\n";
                     return text;
                 }(), 99}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(LoopOverLines, GivesTheLinesOfSuccessiveReadsOfMixedTexts) {
    // A fixed seed gives the same texts on each run, so the maximum and round in a failure message
    // are enough to find the text again.
    std::mt19937 random(7);
    // 63, 64 and 65 lie around the 64 bytes whose marks fit one word; 1 and 2 make nearly each
    // character end a piece.
    for (std::size_t maxChars : {1, 2, 63, 64, 65, 99, 199}) {
        for (int round = 0; round < 20; ++round) {
            std::string text = mixedText(random, 3000, maxChars);
            ASSERT_EQ(linesByLoop(recordStreamFromText(text), maxChars),
                      linesByReads(recordStreamFromText(text), maxChars))
                << "maximum " << maxChars << ", round " << round;
        }
    }
}

TEST(LoopOverLines, GivesTheLinesOfSuccessiveReadsOfAFileOfManyBlocks) {
    ScratchFolder folder;  // of its own: the builds of this test with other line loops run beside it
    std::mt19937 random(11);
    const std::string path = "record_loops_test.scratch";
    for (std::size_t maxChars : {99, 199}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is opened for reading. The second maximum replaces the file of the first.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << mixedText(random, 600000, maxChars);
        std::vector<std::string> byLoop = linesByLoop(openRecordStream(path), maxChars);
        EXPECT_EQ(byLoop, linesByReads(openRecordStream(path), maxChars)) << "maximum " << maxChars;
        // Two empty lists would be equal as well; this makes sure that the comparison covered a
        // long file.
        EXPECT_GT(byLoop.size(), 3000u);
    }
    std::remove(path.c_str());
}

TEST(LoopOverLines, GoesOnAfterReadsOfTheSameStream) {
    RecordStream stream = recordStreamFromText("a\r\nb\r\n" + chars(300) + "\r\nc\r\n");
    std::string_view line;
    // This read takes "a", and the loop must go on from the place it left: "b" first, then the 300
    // characters as 199 and 101, then "c".
    ASSERT_TRUE(readRecordLine(stream, 199, line));
    std::vector<std::string> rest;
    forEachRecordLine(stream, 199, [&](std::string_view piece) { rest.emplace_back(piece); });
    EXPECT_EQ(rest, (std::vector<std::string>{"b", chars(199), chars(101), "c"}));
}

// The next field of line after pos, by nextField, compared with value by ==.
bool nextFieldIs(std::string_view line, std::size_t pos, std::string_view value, std::size_t& after) {
    // pos is a copy, so the caller's place stays as it was; after is written only on a match.
    std::string_view field;
    if (!nextField(line, pos, field) || field != value) return false;
    after = pos;
    return true;
}

TEST(NextFieldEquals, DecidesAsNextFieldAndEqualsDo) {
    // The lines hold near misses of the values: one character more or less, another case, a
    // leading space, doubled commas, and a NUL inside a field.
    const std::vector<std::string> lines = {
        "S1,M101,1", ",S1,M101,1", "S1,,M101,1", "S1,M101", "S1,M1011,1", "S1,M10,1", "S1,EE,211,1",
        "S1,EE,2111", "S1,m101,1", "S1, M101,1", ",,,", "", "M101", "M101,", "S12345678,ABCDEFGHIJ,1",
        std::string("S1,M\0" "101,1", 11)};
    // "EE,211", "" and "," can equal no field, since a field is never empty and holds no comma;
    // the line with EE,211 tempts a comparison of raw bytes to say otherwise. The literal with the
    // NUL is in two parts because "\0101" would be read as the octal escape \010 and a 1.
    const std::vector<std::string> values = {"S1", "M101", "1", "EE,211", "EE", "", "M10", "M1011", "ABCDEFGHIJ",
                                             "ABCDEFGHIJK", "S12345678", std::string("M\0" "101", 5), ","};
    for (const std::string& line : lines) {
        // Starts inside a field count too: from 4, "S1,M101,1" gives "101" as its next field. The
        // last start is the end of the line, where no field is left.
        for (std::size_t start = 0; start <= line.size(); ++start) {
            for (const std::string& value : values) {
                std::size_t expectedAfter = 0;
                bool expected = nextFieldIs(line, start, value, expectedAfter);
                std::size_t pos = start;
                ASSERT_EQ(nextFieldEquals(line, pos, value), expected)
                    << "line '" << line << "' from " << start << ", value '" << value << "'";
                // A match moves pos just as nextField does. A mismatch must leave it alone, so
                // that a caller can try another value from the same place.
                EXPECT_EQ(pos, expected ? expectedAfter : start);
            }
        }
    }
}

// Lines of every length up to 64 from a few characters, commas and the bytes next to ',' among them.
std::vector<std::string> shortLines(std::mt19937& random) {
    // '+' and '-' are the codes on either side of the comma, and \xac is the comma with its top
    // bit set. Searches that work on whole words by arithmetic go wrong most easily on such bytes.
    // The comma is listed twice to make it more frequent.
    const char alphabet[] = {',', ',', 'B', 'M', '5', '0', '+', '-', '\0', '\xac', '\xff'};
    std::vector<std::string> lines;
    for (std::size_t size = 0; size <= 64; ++size)
        for (int round = 0; round < 200; ++round) {
            std::string line;
            for (std::size_t i = 0; i < size; ++i) line += alphabet[random() % sizeof alphabet];
            lines.push_back(line);
        }
    return lines;
}

TEST(CommaBits, MarkEveryCommaOfTheLineAndNothingElse) {
    std::mt19937 random(13);
    for (const std::string& line : shortLines(random)) {
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == ',') expected |= std::uint64_t{1} << i;
        ASSERT_EQ(commaBits(line), expected) << "'" << line << "'";
    }
}

TEST(NextField, GivesTheRunsOfCharactersBetweenCommas) {
    std::mt19937 random(19);
    for (const std::string& line : shortLines(random)) {
        // The expected fields come from plain find, apart from the code under test. For ",B,,M"
        // the stops are 0, 2, 3 and 5: those at 0 and 3 end empty runs and add nothing, the others
        // add "B" and "M".
        std::vector<std::string_view> expected;
        for (std::size_t at = 0; at < line.size();) {
            std::size_t stop = line.find(',', at);
            if (stop == std::string::npos) stop = line.size();
            if (stop > at) expected.push_back(std::string_view(line).substr(at, stop - at));
            at = stop + 1;
        }
        std::vector<std::string_view> fields;
        splitFields(line, fields);
        ASSERT_EQ(fields, expected) << "'" << line << "'";
    }
}

TEST(ByteBits, MarkEveryByteOfTheSixtyFourThatIsTheOneSought) {
    std::mt19937 random(17);
    // Besides the two bytes sought, the set has each of them with its top bit set, \xAC and \x8A,
    // which a search that loses that bit would take for a match.
    const char alphabet[] = {',', '\n', '\r', 'a', '\0', '\x80', '\xAC', '\xFF', '\x8A'};
    for (int round = 0; round < 2000; ++round) {
        char block[64];
        for (char& c : block) c = alphabet[random() % sizeof alphabet];
        for (char sought : {',', '\n'}) {
            std::uint64_t expected = 0;
            for (std::size_t i = 0; i < 64; ++i)
                if (block[i] == sought) expected |= std::uint64_t{1} << i;
            ASSERT_EQ(byteBits(block, sought), expected) << "round " << round << ", '" << sought << "'";
        }
    }
}

TEST(ContainsText, DecidesAsFindDoes) {
    std::mt19937 random(17);
    // Many of these texts begin alike, so a line often holds the start of one without the rest.
    // The empty text is found in each line, as find has it, and the longest, of 18 characters,
    // goes past 16 bytes.
    const std::vector<std::string> texts = {"", "B", "BM", "BM5", "BM50", "BM500", "BM5000", "0,B", "M5000,",
                                            std::string("B\0", 2), "BM5000BM5000BM5000"};
    for (std::string line : shortLines(random)) {
        line += line;  // up to 128 characters
        for (const std::string& text : texts) {
            ASSERT_EQ(containsText(line, text), line.find(text) != std::string::npos)
                << "'" << line << "' and '" << text << "'";
            // Without this test the unsigned difference below would wrap for a line shorter than
            // the text.
            if (line.size() >= text.size()) {
                // The text planted at every place of the line is found there.
                std::string planted = line;
                // Replacing as many characters as the text has keeps the line's length. The + 1
                // lets the text end at the very end of the line, and keeps the divisor above zero
                // when both are equally long: with 128 and 6 characters the places are 0 to 122.
                planted.replace(random() % (line.size() - text.size() + 1), text.size(), text);
                ASSERT_TRUE(containsText(planted, text)) << "'" << planted << "' and '" << text << "'";
            }
        }
    }
}

TEST(FieldEquals, DecidesAsEqualsDoesForEverySizeAndPlaceOfADifference) {
    // The sizes run past 8 and 16, so a comparison in larger steps is tested on whole steps and on
    // each remainder.
    for (std::size_t size = 0; size <= 20; ++size) {
        std::string field(size, 'k');
        EXPECT_TRUE(fieldEquals(field, std::string(size, 'k'))) << size;
        // The longer string begins with the whole field, so only a comparison of the sizes can
        // tell them apart.
        EXPECT_FALSE(fieldEquals(field, std::string(size + 1, 'k'))) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string other = field;
            // One changed character at a time shows that each position is compared, the first and
            // the last included.
            other[at] = 'j';
            EXPECT_FALSE(fieldEquals(field, other)) << "size " << size << ", difference at " << at;
        }
    }
}

}  // namespace
