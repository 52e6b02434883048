// The problems a thread finds in its part of the attendance log, kept until the parts before it have
// been reported, so that the check prints them in the order of the lines as one reading would.
#pragma once

#include "check/check_reporter.h"
#include "rollcall/record_format.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace class_check {

// Of each kind the first few problems, and the first listLimit of all, each with the line of its part
// (from 1) and the record or the length of the line it is about, which is all it takes to report it
// again; every problem counted by kind. Nothing is allocated per problem: the room for the first few
// of each kind is made at once, and only a list longer than that grows.
struct PartProblems {
    struct Kept {
        Kind kind;
        std::size_t line;
        std::size_t length;  // of a line over the line maximum
        std::size_t size;    // of the record
        std::array<char, logLineMax> record;
    };
    std::vector<Kept> kept;  // in the order of the lines
    std::array<std::size_t, kindCount> found{};
    std::size_t total = 0;
    std::size_t listLimit = 0;
    // The record being checked and the length of the long line being reported, for what is kept.
    std::string_view record;
    std::size_t length = 0;

    explicit PartProblems(std::size_t listed) : listLimit(listed) { kept.reserve(kindCount * shownPerKind); }

    // Counts a problem of the part and keeps it when it is among the first few of its kind or the
    // first listLimit of all; the message is written when it is reported again.
    template <typename WriteMessage>
    void report(Kind kind, const std::string&, std::size_t line, WriteMessage&&) {
        if (found[kind] < shownPerKind || total < listLimit) {
            Kept& problem = kept.emplace_back();
            problem.kind = kind;
            problem.line = line;
            problem.length = length;
            problem.size = record.size();
            record.copy(problem.record.data(), problem.record.size());
        }
        ++found[kind];
        ++total;
    }

    // Counts the problems of the part that were not kept into reporter, after those kept were reported.
    void countUnkept(Reporter& reporter) const {
        std::array<std::size_t, kindCount> unkept = found;
        for (const Kept& problem : kept) --unkept[problem.kind];
        for (std::size_t kind = 0; kind < kindCount; ++kind) reporter.countUnshown(static_cast<Kind>(kind), unkept[kind]);
    }
};

}  // namespace class_check
