// How the class-folder check prints its problems and warnings: "FILE:LINE: message", the first few of
// each kind, every one counted, values of the files quoted and cut short.
#pragma once

#include "check/class_check.h"
#include "check/escaped_text.h"

#include <array>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace class_check {

// The kinds of problem, then of warning, each shown and counted apart; hiddenKindText in check_reporter.cpp
// names them in this order.
enum Kind : std::size_t {
    unreadableFile,
    rosterMissing,
    longRosterLine,
    shiftingComma,
    noModule,
    duplicateId,
    duplicateModule,
    unsafeValue,
    moduleCodeWithSeparator,
    idsDifferInCase,
    noGroup,
    noPhoto,
    badPhoto,
    slowPhoto,
    noTotal,
    totalsMissing,
    longTotalsLine,
    totalWithoutValue,
    totalNotWhole,
    conflictingTotal,
    longLogLine,
    emptyId,
    tooFewFields,
    unknownStatus,
    unknownId,
    unknownModule,
    moduleNotTaken,
    unfinishedCorrection,
    notJournalLine,
    markWithoutJournalLine,
    journalLineWithoutMark,
    twoRollCallsOnADay,
    completedCorrection,
    correctionLeftover,
    kindCount
};

// Hands the first few problems and warnings of each kind to out as findings, and counts them all.
struct Reporter {
    const CheckFindings* out = nullptr;
    std::array<std::size_t, kindCount> seen{};
    std::array<std::size_t, kindCount> hiddenReported{};
    std::size_t* fileProblems = nullptr;  // the counter of the file being checked, for problems
    std::size_t total = 0;     // problems
    std::size_t warnings = 0;  // findings that lose no student, mark or total
    std::vector<FileProblem>* listed = nullptr;  // where the first listLimit problems are kept, when not null
    std::size_t listLimit = 0;

    // Counts one problem; only when it is among the first few of its kind, or one of the first listLimit
    // problems kept in listed, is writeMessage called to print or keep it.
    template <typename WriteMessage>
    void report(Kind kind, const std::string& file, std::size_t line, WriteMessage writeMessage) {
        ++total;
        ++*fileProblems;
        if (listed != nullptr && listed->size() < listLimit) {
            std::ostringstream message;
            writeMessage(message);
            listed->push_back({file, line, escapedText(message.str())});
        }
        show(kind, file, line, CheckFinding::Kind::problem, writeMessage);
    }

    // Counts one warning; only when it is among the first few of its kind is writeMessage called to print it.
    template <typename WriteMessage>
    void warn(Kind kind, const std::string& file, std::size_t line, WriteMessage writeMessage) {
        ++warnings;
        show(kind, file, line, CheckFinding::Kind::warning, writeMessage);
    }

    // Counts problems of one kind that come after the first few of that kind and after the first
    // listLimit of all, so that none of them is shown or kept.
    void countUnshown(Kind kind, std::size_t count) {
        total += count;
        *fileProblems += count;
        seen[kind] += count;
    }

    // Tells a remark about the file that is no problem, counted nowhere.
    void note(const std::string& file, std::string_view text);

    // Tells, for each kind that went over the limit since the last call, how many were not shown.
    void reportHidden(const std::string& file);

    // The same for one kind alone.
    void reportHidden(Kind kind, const std::string& file);

private:
    template <typename WriteMessage>
    void show(Kind kind, const std::string& file, std::size_t line, CheckFinding::Kind findingKind,
              WriteMessage& writeMessage) {
        if (seen[kind]++ >= shownPerKind) return;
        std::ostringstream message;
        writeMessage(message);
        (*out)(CheckFinding{findingKind, escapedText(file), line, escapedText(message.str())});
    }
};

// A value of the files in a message: in single quotes, and cut short when it is long.
struct Quoted {
    std::string_view text;
};

Quoted quoted(std::string_view text);

std::ostream& operator<<(std::ostream& out, Quoted value);

// "1st", "2nd", "3rd", "4th", ... for the 1-based position of a field.
std::string ordinal(std::size_t position);

}  // namespace class_check
