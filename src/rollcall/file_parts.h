// One large file read in parts by several threads at once: where it is cut, and the threads that
// take the parts in turn, each part through a stream of its own over the one open file.
#pragma once

#include "platform/status.h"
#include "rollcall/record_format.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// A file of this many bytes or more is read in parts by several threads: a smaller one is over
// before a second thread would have started.
constexpr std::uint64_t partedReadSize = 64 << 10;

// Where a file that has not been read from can be cut into parts: just after the first LF from each
// sixteenth of it on. The cuts in order, with 0 first and UINT64_MAX (the end, however far the file
// has grown) last; only those two when the file is smaller than partedFrom, not a file, or has no LF
// in the places.
std::vector<std::uint64_t> fileCuts(const RecordStream& file, std::uint64_t partedFrom);

// The status of the first part, in the order of the file, that could not be read to its end; ok when
// every part was.
inline Status firstFailure(const std::vector<Status>& statuses) {
    for (const Status& status : statuses)
        if (!status.ok()) return status;
    return Status();
}

// How many threads read the parts of one file: as many as the processors, two when that is unknown,
// and at most four, past which the memory, not the processors, sets the pace.
std::size_t partThreads();

// Reads the parts between the cuts of file on threads shares at once: share s first takes part s,
// then each share takes the next part that no share has taken, so that all stay busy to the end.
// Calls onPart(share, part, stream) with a stream over the part; a share's calls come one after
// another on one thread, and a share whose thread cannot be had is run on this one. Gives the
// status of each part, read to its end or not, by part.
template <typename OnPart>
std::vector<Status> readParts(const RecordStream& file, const std::vector<std::uint64_t>& cuts, std::size_t shares,
                              OnPart&& onPart) {
    const std::size_t parts = cuts.size() - 1;
    if (shares > parts) shares = parts;
    std::vector<Status> statuses(parts);
    std::atomic<std::size_t> nextPart{shares};
    auto readShare = [&](std::size_t share) {
        std::vector<char> buffer;  // taken over from part to part, so a share allocates it once
        for (std::size_t part = share; part < parts; part = nextPart++) {
            RecordStream stream = recordStreamOverPart(file, cuts[part], cuts[part + 1], std::move(buffer));
            onPart(share, part, stream);
            statuses[part] = stream.status();
            buffer = stream.releaseBuffer();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> leftToThisThread;
    threads.reserve(shares);
    leftToThisThread.reserve(shares);
    for (std::size_t share = 1; share < shares; ++share) {
        try {
            threads.emplace_back(readShare, share);
        } catch (const std::system_error&) {
            leftToThisThread.push_back(share);
        }
    }
    readShare(0);
    for (std::size_t share : leftToThisThread) readShare(share);
    for (std::thread& thread : threads) thread.join();
    return statuses;
}
