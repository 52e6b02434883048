#include "rollcall/mark_pairing.h"

#include "rollcall/field_index.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_log.h"

#include <deque>
#include <string>

namespace {

// A bit for a text from its length and its first and last eight characters, in a table of 2^16
// bits: a line of the log whose bit is clear is no key, found with one test and no call.
constexpr unsigned keyBitsShift = 48;
inline std::size_t keyBitOf(std::string_view text) {
    const std::uint64_t head = field_index_detail::headOf(text);
    const std::uint64_t tail = text.size() > 8 ? field_index_detail::headOf(text.substr(text.size() - 8)) : 0;
    return static_cast<std::size_t>(((head ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ text.size()) * 0x9E3779B97F4A7C15u) >>
                                    keyBitsShift);
}

}  // namespace

std::vector<PairedJournalLine> pairJournalLines(RecordStream& journal, RecordStream& log, const JournalSelection& selection) {
    // Each key "ID,module,status" of a line taken, which is also the text of its marks in the log.
    std::deque<std::string> keys;
    FieldIndex keyIndex;
    FieldIndex takenIds;  // the IDs of the keys, whose other lines alone are counted
    std::vector<std::size_t> journalLinesOfKey;  // the key's journal lines from its first line taken on
    std::vector<std::size_t> marksOfKey;
    struct Taken {
        std::uint32_t key;
        std::size_t linesBefore;  // of the key, counted as above, when the line was taken
    };
    std::vector<Taken> taken;
    std::vector<PairedJournalLine> lines;

    JournalFields fields;
    std::string key;
    forEachWholeLine(journal, journalLineMax, [&](std::size_t number, std::string_view line) {
        // Before the first line taken no line is counted: one of another day is passed over unread.
        if (taken.empty() && !selection.day.empty() && line.substr(0, selection.day.size()) != selection.day) return;
        if (!splitJournalLine(line, fields)) return;
        const bool takeLine = (selection.day.empty() || timestampDate(fields.started) == selection.day) &&
                              (selection.module.empty() || fields.module == selection.module);
        if (!takeLine && findField(takenIds, fields.id) == notInIndex) return;
        key.assign(fields.id).append(",").append(fields.module).append(",").append(fields.status);
        std::uint32_t found = findField(keyIndex, key);
        if (takeLine) {
            if (found == notInIndex) {
                keys.push_back(key);
                found = addField(keyIndex, keys.back());
                addField(takenIds, std::string_view(keys.back()).substr(0, fields.id.size()));
                journalLinesOfKey.push_back(0);
                marksOfKey.push_back(0);
            }
            taken.push_back({found, journalLinesOfKey[found]});
            PairedJournalLine& paired = lines.emplace_back();
            paired.line = number;
            parseJournalLine(line, paired.entry);
        }
        if (found != notInIndex) ++journalLinesOfKey[found];
    });
    if (taken.empty()) return lines;

    // A line of the log that equals a key is a well-formed mark of that key.
    std::vector<std::uint64_t> keyBits((std::size_t{1} << (64 - keyBitsShift)) / 64);
    for (const std::string& text : keys) keyBits[keyBitOf(text) / 64] |= std::uint64_t{1} << (keyBitOf(text) % 64);
    forEachWholeLine(log, logLineMax, [&](std::size_t, std::string_view line) {
        if (line.size() >= logLineMax) return;  // too long to be a mark
        const std::size_t bit = keyBitOf(line);
        if ((keyBits[bit / 64] >> (bit % 64) & 1) == 0) return;
        const std::uint32_t found = findField(keyIndex, line);
        if (found != notInIndex) ++marksOfKey[found];
    });

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Whether a line has a mark depends only on the lines of its key from it to the end, so it is
        // placed first among just those.
        const std::size_t fromHere = journalLinesOfKey[taken[i].key] - taken[i].linesBefore;
        lines[i].hasMark = partnerPlace(0, fromHere, marksOfKey[taken[i].key]) != noPartner;
    }
    return lines;
}
