// How the class-folder check prints its problems: "FILE:LINE: message", the first few of each kind,
// every one counted, values of the files quoted and cut short.
#pragma once

#include "check/class_check.h"
#include "check/escaped_text.h"

#include <array>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace class_check {

// The kinds of problem, each shown and counted apart; hiddenKindText in check_reporter.cpp names them in this order.
enum Kind : std::size_t {
    unreadableFile,
    rosterMissing,
    longRosterLine,
    shiftingComma,
    noModule,
    duplicateId,
    duplicateModule,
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
    kindCount
};

// Prints problems as "FILE:LINE: message", the first few of each kind, and counts them all.
struct Reporter {
    std::ostream* out = nullptr;
    std::array<std::size_t, kindCount> seen{};
    std::array<std::size_t, kindCount> hiddenReported{};
    std::size_t* fileProblems = nullptr;  // the counter of the file being checked
    std::size_t total = 0;

    // Counts one problem; only when it is among the first few of its kind is writeMessage called to print it.
    template <typename WriteMessage>
    void report(Kind kind, const std::string& file, std::size_t line, WriteMessage writeMessage) {
        ++total;
        ++*fileProblems;
        if (seen[kind]++ >= shownPerKind) return;
        std::ostringstream message;
        message << file;
        if (line > 0) message << ':' << line;
        message << ": ";
        writeMessage(message);
        *out << escapedText(message.str()) << '\n';
    }

    // Prints a line about the file that is no problem, counted nowhere.
    void note(const std::string& file, std::string_view text);

    // Prints, for each kind that went over the limit since the last call, how many were not shown.
    void reportHidden(const std::string& file);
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
