/*
 * Picks places to cut a large file, probing from each sixteenth of its size for a line feed so
 * that no line is split between parts, and sets how many threads share them.
 */
#include "rollcall/file_parts.h"

#include <algorithm>
#include <cstring>
#include <thread>

std::vector<std::uint64_t> fileCuts(const RecordStream& file, std::uint64_t partedFrom) {
    constexpr std::uint64_t parts = 16;
    std::vector<std::uint64_t> cuts{0};
    const os::FileHandle* handle = file.unreadFile();
    Result<std::uint64_t> fileSize = handle != nullptr ? os::fileSize(*handle) : Result<std::uint64_t>(0);
    const std::uint64_t size = fileSize.ok() ? *fileSize : 0;
    if (handle != nullptr && size >= partedFrom) {
        std::vector<char> bytes(4096);
        for (std::uint64_t part = 1; part < parts; ++part) {
            // A long line can put the last cut past this sixteenth; searching from that cut keeps
            // the cuts strictly rising.
            const std::uint64_t from = std::max(size * part / parts, cuts.back());
            std::size_t got = 0;
            // A place that cannot be read is no cut; the part that holds it meets the failure.
            if (!os::readAt(*handle, from, bytes.data(), bytes.size(), got).ok()) continue;
            // Without an LF in the bytes got, the part before runs on to the next cut.
            if (const void* lf = std::memchr(bytes.data(), '\n', got))
                cuts.push_back(from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - bytes.data()) + 1);
        }
    }
    cuts.push_back(UINT64_MAX);
    return cuts;
}

std::size_t partThreads() {
    const unsigned processors = std::thread::hardware_concurrency();
    if (processors == 0) return 2;
    return std::min<std::size_t>(processors, 4);
}
