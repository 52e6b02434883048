// Checks the block-buffered line and field readers against a plain character-by-character reading
// of the same rules, for every input and every maximum line length.
#include "fuzz_support.h"
#include "rollcall/record_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using fuzz::expect;
using fuzz::referenceFields;
using fuzz::referenceLines;

// Reads stream to its end and checks every line and its fields against the reference's lines.
void checkStream(RecordStream& stream, const std::vector<std::string>& expected, std::size_t maxChars) {
    std::vector<std::string_view> fields;
    std::string_view line;
    std::size_t count = 0;
    while (readRecordLine(stream, maxChars, line)) {
        expect(count < expected.size(), "more lines than the reference");
        expect(line == expected[count], "line differs");
        splitFields(line, fields);
        std::vector<std::string> expectedFields = referenceFields(expected[count]);
        expect(fields.size() == expectedFields.size(), "field count differs");
        for (std::size_t i = 0; i < fields.size(); ++i) expect(fields[i] == expectedFields[i], "field differs");
        ++count;
    }
    expect(count == expected.size(), "fewer lines than the reference");
    expect(line.empty(), "the read after the end gives text");
    expect(!readRecordLine(stream, maxChars, line), "a read after the end gives a line");
}

// Runs the loop over every line of stream and checks that it gives the reference's lines.
void checkLoop(RecordStream& stream, const std::vector<std::string>& expected, std::size_t maxChars) {
    std::size_t count = 0;
    forEachRecordLine(stream, maxChars, [&](std::string_view line) {
        expect(count < expected.size(), "the loop gives more lines than the reference");
        expect(line == expected[count], "a line of the loop differs");
        ++count;
    });
    expect(count == expected.size(), "the loop gives fewer lines than the reference");
    std::string_view line;
    expect(!readRecordLine(stream, maxChars, line), "a read after the loop gives a line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t maxChars = 1 + data[0] % 200;
    std::size_t padding = data[1] % 4;  // moves the text against the reader's blocks
    bool fromFile = data[1] & 4;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    RecordStream memory = recordStreamFromText(text);
    checkStream(memory, referenceLines(text, maxChars), maxChars);
    RecordStream looped = recordStreamFromText(text);
    checkLoop(looped, referenceLines(text, maxChars), maxChars);
    if (!fromFile) return 0;

    // The same text from a file, after whole lines of padding that put it across the boundary
    // between two read blocks.
    std::string padLine(std::min<std::size_t>(maxChars - 1, 60), 'p');
    std::size_t padLines = (65536 - padding * 97 - text.size() % 2048) / (padLine.size() + 1);
    std::string file;
    for (std::size_t i = 0; i < padLines; ++i) file += padLine + "\n";
    file += text;
    // After the padding, a byte-order mark that starts the text is part of its first line.
    std::vector<std::string> expected = referenceLines(file, maxChars);
    expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(std::min(padLines, expected.size())));
    int fd = ::memfd_create("record_format_fuzz", 0);
    if (fd < 0) return 0;
    if (::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size())) {
        RecordStream stream = openRecordStream("/proc/self/fd/" + std::to_string(fd));
        std::string_view line;
        for (std::size_t i = 0; i < padLines; ++i)
            expect(readRecordLine(stream, maxChars, line) && line == padLine, "padding line differs");
        checkStream(stream, expected, maxChars);
        RecordStream loopedFile = openRecordStream("/proc/self/fd/" + std::to_string(fd));
        for (std::size_t i = 0; i < padLines; ++i)
            expect(readRecordLine(loopedFile, maxChars, line) && line == padLine, "padding line differs");
        checkLoop(loopedFile, expected, maxChars);

        // Cut just after an LF in the text, the file read as two parts gives the lines of the whole.
        const std::size_t lf = file.find('\n', file.size() - text.size() + text.size() / 2);
        if (lf != std::string::npos) {
            RecordStream whole = openRecordStream("/proc/self/fd/" + std::to_string(fd));
            std::vector<std::string> parts;
            RecordStream first = recordStreamOverPart(whole, 0, lf + 1);
            RecordStream second = recordStreamOverPart(whole, lf + 1, UINT64_MAX);
            for (RecordStream* part : {&first, &second})
                while (readRecordLine(*part, maxChars, line)) parts.emplace_back(line);
            expect(parts == referenceLines(file, maxChars), "the lines of two parts differ from those of the whole");
        }
    }
    ::close(fd);
    return 0;
}
