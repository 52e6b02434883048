#include "rollcall/mark_pairing.h"

#include "rollcall/field_index.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_log.h"

#include <deque>
#include <string>

std::vector<PairedJournalLine> pairJournalLines(RecordStream& journal, RecordStream& log,
                                                const std::function<bool(const JournalFields&)>& take) {
    // Each key "ID,module,status" of a line taken, which is also the text of its marks in the log.
    std::deque<std::string> keys;
    FieldIndex keyIndex;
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
        if (!splitJournalLine(line, fields)) return;
        key.assign(fields.id).append(",").append(fields.module).append(",").append(fields.status);
        std::uint32_t found = findField(keyIndex, key);
        if (take(fields)) {
            if (found == notInIndex) {
                keys.push_back(key);
                found = addField(keyIndex, keys.back());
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
    forEachWholeLine(log, logLineMax, [&](std::size_t, std::string_view line) {
        if (line.size() >= logLineMax) return;  // too long to be a mark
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
