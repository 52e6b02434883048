#include "rollcall/journal.h"

#include "rollcall/data_files.h"
#include "rollcall/log_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The positive number that text holds in decimal digits alone, or 0.
int parsePlace(std::string_view text) {
    // Nine digits at most keep the value within an int. A leading zero is refused, so "0" and
    // "007" both give 0, which callers take as no place.
    if (text.empty() || text.size() > 9 || text[0] == '0') return 0;
    int place = 0;
    for (char c : text) {
        if (!isDigit(c)) return 0;
        place = place * 10 + (c - '0');
    }
    return place;
}

}  // namespace

// The fields are joined unchecked: each must be non-empty and without commas or line breaks for
// splitJournalLine to take the line back.
std::string journalLine(const JournalEntry& entry) {
    std::string line;
    line.append(entry.started).append(",").append(entry.module).append(",").append(entry.group).append(",");
    line.append(std::to_string(entry.place)).append(",").append(entry.id).append(",").append(entry.status);
    line.append(",").append(entry.marked).append(lineBreak);
    return line;
}

namespace {

// Splits text at its commas into exactly count fields, none of them empty; false for any other text.
// The commas are found 64 characters at a time.
template <std::size_t count>
bool splitExactly(std::string_view text, std::string_view (&parts)[count]) {
    std::size_t commas[count - 1];
    std::size_t found = 0;
    for (std::size_t from = 0; from < text.size(); from += 64) {
        for (std::uint64_t bits = commaBits(text.substr(from, 64)); bits != 0; bits &= bits - 1) {
            if (found == count - 1) return false;
            commas[found++] = from + static_cast<std::size_t>(__builtin_ctzll(bits));
        }
    }
    if (found != count - 1) return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < count - 1; ++i) {
        parts[i] = text.substr(start, commas[i] - start);
        start = commas[i] + 1;
    }
    parts[count - 1] = text.substr(start);
    for (std::string_view field : parts)
        if (field.empty()) return false;
    return true;
}

// Takes the last four fields of a journal line, place, ID, status and time of the mark, into fields.
bool takeMarkFields(const std::string_view (&parts)[4], JournalFields& fields) {
    if (!isTimestamp(parts[3]) || !isStatusCode(parts[2])) return false;
    fields.place = parsePlace(parts[0]);
    if (fields.place == 0) return false;
    fields.id = parts[1];
    fields.status = parts[2];
    fields.marked = parts[3];
    return true;
}

}  // namespace

bool splitJournalLine(std::string_view line, JournalFields& fields) {
    std::string_view parts[7];
    if (!splitExactly(line, parts) || !isTimestamp(parts[0])) return false;
    if (!takeMarkFields({parts[3], parts[4], parts[5], parts[6]}, fields)) return false;
    fields.started = parts[0];
    fields.module = parts[1];
    fields.group = parts[2];
    return true;
}

bool splitJournalLineAfter(std::string_view line, const JournalFields& before, JournalFields& fields) {
    // The start, module and group of before, with the comma after each: one piece of its line.
    const char* const from = before.started.data();
    const std::size_t head =
        before.started.empty() ? 0 : static_cast<std::size_t>(before.group.data() + before.group.size() + 1 - from);
    if (head == 0 || line.size() <= head || std::memcmp(line.data(), from, head) != 0)
        return splitJournalLine(line, fields);
    std::string_view parts[4];
    if (!splitExactly(line.substr(head), parts) || !takeMarkFields(parts, fields)) return false;
    fields.started = line.substr(0, before.started.size());
    fields.module = line.substr(before.module.data() - from, before.module.size());
    fields.group = line.substr(before.group.data() - from, before.group.size());
    return true;
}

bool parseJournalLine(std::string_view line, JournalEntry& entry) {
    JournalFields fields;
    if (!splitJournalLine(line, fields)) return false;
    entry.started = fields.started;
    entry.module = fields.module;
    entry.group = fields.group;
    entry.place = fields.place;
    entry.id = fields.id;
    entry.status = fields.status;
    entry.marked = fields.marked;
    return true;
}

std::string formatTimestamp(const std::tm& local, const std::tm& utc) {
    // The offset from the two calendars: the days apart (at most one, maybe across a new year) and the clock.
    int dayShift = local.tm_yday - utc.tm_yday;
    // Across a new year the day numbers cannot be subtracted. Local 1 January 00:30 against UTC 31
    // December 23:30 gives a shift of 1, so 1440 - 23 * 60 + 0 = 60 minutes, written +01:00.
    if (local.tm_year != utc.tm_year) dayShift = local.tm_year > utc.tm_year ? 1 : -1;
    int offset = dayShift * 1440 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    const char sign = offset < 0 ? '-' : '+';
    // The sign is written apart, so hours and minutes must both be positive: -210 becomes 210 and
    // gives -03:30.
    if (offset < 0) offset = -offset;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 60,
                  offset % 60);
    return text;
}

std::string localTimestamp(std::time_t t) {
    // Copied at once: localtime and gmtime share one static result.
    const std::tm local = *std::localtime(&t);
    const std::tm utc = *std::gmtime(&t);
    return formatTimestamp(local, utc);
}

namespace {

// A byte b at place at (from 0) of a word read from eight characters.
constexpr std::uint64_t byteAt(std::size_t at, unsigned char b) { return std::uint64_t{b} << (8 * at); }

}  // namespace

bool isTimestamp(std::string_view text) {
    // "dddd-dd-ddTdd:dd:dd+dd:dd", judged 8 characters at a time without a branch for each, as the
    // loops over long journals read two times a line. In each word the separators are compared under
    // a mask and then taken for digits; the word is then digits exactly when no byte has its top bit
    // set, nor once 0x46 is added to it, nor once 0x30 is taken from it.
    if (text.size() != 25) return false;
    const char* data = text.data();
    std::uint64_t words[3];
    std::memcpy(words, data, sizeof words);
    constexpr std::uint64_t masks[3] = {byteAt(4, 0xFF) | byteAt(7, 0xFF), byteAt(2, 0xFF) | byteAt(5, 0xFF),
                                        byteAt(0, 0xFF) | byteAt(3, 0xFF) | byteAt(6, 0xFF)};
    constexpr std::uint64_t separators[3] = {byteAt(4, '-') | byteAt(7, '-'), byteAt(2, 'T') | byteAt(5, ':'),
                                             byteAt(0, ':') | byteAt(6, ':')};
    constexpr std::uint64_t sign = byteAt(3, 0xFF);  // of the third word: '+' or '-'
    constexpr std::uint64_t zeros = 0x3030303030303030u;
    const char signChar = data[19];
    bool shaped = (signChar == '+') | (signChar == '-');
    shaped &= (words[0] & masks[0]) == separators[0];
    shaped &= (words[1] & masks[1]) == separators[1];
    shaped &= (words[2] & (masks[2] & ~sign)) == separators[2];
    std::uint64_t outside = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint64_t digits = (words[i] & ~masks[i]) | (zeros & masks[i]);
        outside |= digits | (digits + 0x4646464646464646u) | (digits - zeros);
    }
    return shaped && (outside & 0x8080808080808080u) == 0 && isDigit(data[24]);
}

bool isLaterThan(std::string_view a, std::string_view b) {
    constexpr std::size_t localTimeSize = 19;  // "YYYY-MM-DDTHH:MM:SS"
    return a.substr(0, localTimeSize) > b.substr(0, localTimeSize);
}

LastRollCall findLastRollCall(RecordStream& journal, std::string_view module, std::string_view group,
                              std::string_view now) {
    LastRollCall last;
    // Counted outside last, because a new start time replaces the whole of last and would reset
    // the count.
    int laterThanNow = 0;
    JournalEntry entry;
    forEachRecordLine(journal, journalLineMax, [&](std::string_view line) {
        if (!parseJournalLine(line, entry) || entry.module != module || entry.group != group) return;
        if (isLaterThan(entry.started, now)) {
            ++laterThanNow;
            return;
        }
        // Another start time drops the marks gathered so far, so the order of the lines decides
        // and not the latest time: starts A, A, B leave only the marks of B.
        if (entry.started != last.started) last = LastRollCall{entry.started, {}, {}, 0};
        last.places.push_back(entry.place);
        last.ids.push_back(entry.id);
    });
    last.laterThanNow = laterThanNow;
    return last;
}

int placeToContinue(const LastRollCall& last, const std::vector<std::string>& ids, std::string_view today) {
    if (last.started.empty() || last.places.empty() || timestampDate(last.started) != today) return 0;
    // Indexed by place from 1; slot 0 stays unused. Places from parsed lines are at least 1, so
    // place - 1 below cannot wrap round.
    std::vector<bool> marked(ids.size() + 1, false);
    for (std::size_t i = 0; i < last.places.size(); ++i) {
        const auto place = static_cast<std::size_t>(last.places[i]);
        // A class list that changed since (the roster was edited) would put the wrong student at that place.
        if (place > ids.size() || ids[place - 1] != last.ids[i]) return 0;
        marked[place] = true;
    }
    // The first gap counts, not the place after the last mark: places 1, 2 and 4 marked out of 5
    // give 3.
    for (std::size_t place = 1; place <= ids.size(); ++place)
        if (!marked[place]) return static_cast<int>(place);
    return 0;
}

bool parseJournalTime(std::string_view text, JournalTime& time) {
    // Positions of the digits and separators of YYYY-MM-DDTHH:MM:SS.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    auto number = [text](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    time = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // The day is held to 31 whatever the month, and second 60 admits a leap second. time is
    // already filled here, so it may hold values out of range when the result is false.
    return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 && time.hour <= 23 &&
           time.minute <= 59 && time.second <= 60;
}

bool isCalendarDate(std::string_view text) {
    JournalTime time;
    // The midnight added completes the form that parseJournalTime asks for. Its success also keeps
    // the month within 1 to 12, which the index into daysOf relies on.
    if (text.size() != 10 || !parseJournalTime(std::string(text) + "T00:00:00", time)) return false;
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    const int daysOf[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return time.day <= daysOf[time.month - 1];
}
