/*
 * Prints marks, and journal lines that have no mark, as one aligned table. Each listing goes over
 * its entries twice, first to widen the columns and then to print the heading and rows, because a
 * row already written cannot be moved when a longer text turns up. Names come from the caller's
 * map by ID. The table keeps references to the stream and that map, so both must outlive it.
 */
#include "cli/mark_listing.h"

#include "check/escaped_text.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"

#include <iomanip>

namespace {

using Names = std::map<std::string, std::string, std::less<>>;

// The columns of both listings, each as wide as its longest text. Every value from the files is shown
// escaped, so that an escape sequence in a name or a time cannot redraw the listing a question is about.
class MarkTable {
public:
    MarkTable(std::ostream& out, const Names& names) : out_(out), names_(names) {}

    // Must be called for every entry before heading. It measures the escaped text, since that is
    // what row prints and it can be longer than the raw value.
    void widen(std::string_view id, std::string_view module) {
        idWidth_ = std::max(idWidth_, escapedText(id).size());
        moduleWidth_ = std::max(moduleWidth_, escapedText(module).size());
        nameWidth_ = std::max(nameWidth_, escapedText(nameOf(id)).size());
    }

    // Line is a template parameter so that the heading can pass the text "LINE" where the other
    // rows pass a number.
    template <typename Line>
    void row(Line line, std::string_view id, std::string_view module, std::string_view status, std::string_view name,
             std::string_view started, std::string_view marked) {
        // The fixed widths are minimums: setw pads but does not cut, so a longer value pushes the
        // rest of its row to the right.
        out_ << std::left << std::setw(6) << line << "  " << std::setw(static_cast<int>(idWidth_)) << escapedText(id)
             << "  " << std::setw(static_cast<int>(moduleWidth_)) << escapedText(module) << "  " << std::setw(7) << status
             << "  " << std::setw(static_cast<int>(nameWidth_)) << escapedText(name) << "  " << std::setw(25)
             << escapedText(started) << "  " << escapedText(marked) << '\n';
    }

    void heading() { row("LINE", "ID", "MODULE", "STATUS", "NAME", "ROLL CALL", "MARKED"); }

    // The view points into the map and is good only while the map is unchanged. The map's
    // transparent comparison lets find take a string_view without building a string. An ID that is
    // not in it shows as "-".
    std::string_view nameOf(std::string_view id) const {
        auto name = names_.find(id);
        return name != names_.end() ? std::string_view(name->second) : std::string_view("-");
    }

private:
    std::ostream& out_;
    const Names& names_;
    // The starting widths are the lengths of the headings "ID", "MODULE" and "NAME", so an empty
    // listing still has a proper heading.
    std::size_t idWidth_ = 2, moduleWidth_ = 6, nameWidth_ = 4;
};

}  // namespace

void printMarks(std::ostream& out, const std::vector<const Mark*>& marks, const Names& names) {
    MarkTable table(out, names);
    for (const Mark* mark : marks) table.widen(mark->id, mark->module);
    table.heading();
    for (const Mark* mark : marks) {
        // A journalLine of 0 means the mark has no journal line; both times then show as "-" and
        // the journal entry is left unread.
        bool journaled = mark->journalLine != 0;
        table.row(mark->line, mark->id, mark->module, statusName(mark->status), table.nameOf(mark->id),
                  journaled ? std::string_view(mark->journal.started) : "-",
                  journaled ? std::string_view(mark->journal.marked) : "-");
    }
}

void printJournalLinesWithoutMark(std::ostream& out, const std::vector<const std::pair<std::size_t, JournalEntry>*>& lines,
                                  const Names& names) {
    MarkTable table(out, names);
    for (const auto* line : lines) table.widen(line->second.id, line->second.module);
    table.heading();
    // The number in the LINE column is here the line in the journal, not in the log.
    for (const auto* line : lines) {
        const JournalEntry& entry = line->second;
        table.row(line->first, entry.id, entry.module, statusName(entry.status), table.nameOf(entry.id), entry.started,
                  entry.marked);
    }
}
