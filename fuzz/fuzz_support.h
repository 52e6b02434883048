// What the fuzz targets share: the line and field rules read the plain, obviously correct way, the
// split of one input into several files, and a scratch working folder for the file-level entries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fuzz {

// Stops the run with a message when a property does not hold: libFuzzer keeps the input.
inline void expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// The line rule, read the obvious way: a UTF-8 byte-order mark at the start is no part of a line;
// a CR LF is a line break like a lone LF; a line takes at most maxChars characters, and a line that
// fills the maximum leaves its line break to the next read.
inline std::vector<std::string> referenceLines(const std::string& text, std::size_t maxChars) {
    std::string plain;
    for (std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        plain += text[i];
    }
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < plain.size()) {
        std::string line;
        while (i < plain.size() && plain[i] != '\n' && line.size() < maxChars) line += plain[i++];
        if (i < plain.size() && plain[i] == '\n' && line.size() < maxChars) ++i;
        lines.push_back(line);
    }
    return lines;
}

// The field rule, read the obvious way: the runs of characters other than the comma.
inline std::vector<std::string> referenceFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c != ',') {
            field += c;
        } else if (!field.empty()) {
            fields.push_back(field);
            field.clear();
        }
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

// Whether a roster value is safe, read the plain way: it does not start with '=', '+', '-' or '@',
// which a spreadsheet takes for a formula, and it is UTF-8 by the definition (each character decoded
// from its lead byte and its continuation bytes, in its shortest form, no surrogate, nothing past
// U+10FFFF) of characters none of which is a control character (below U+0020, U+007F to U+009F).
inline bool plainSafeValue(const std::string& text) {
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) return false;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t character;
        if (lead < 0x80) {
            extra = 0;
            character = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            character = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            character = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            character = lead & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            character = character << 6 | (next & 0x3Fu);
        }
        const std::uint32_t shortest[] = {0, 0x80, 0x800, 0x10000};
        if (character < shortest[extra] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF)
            return false;
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) return false;
        i += extra + 1;
    }
    return true;
}

// An ID with its ASCII letters made small, so that IDs that differ only in case come out equal.
inline std::string plainFoldedId(const std::string& id) {
    std::string folded = id;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return folded;
}

// The input cut at every byte 0x1e into count parts; missing parts are empty, the last takes the rest.
inline std::vector<std::string> splitInput(const std::uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<std::string> parts(count);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\x1e' && part + 1 < count)
            ++part;
        else
            parts[part] += c;
    }
    return parts;
}

// Writes bytes as the whole content of a file of the working folder.
inline void putFile(const std::string& name, const std::string& bytes) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    expect(fd >= 0, "a scratch file cannot be created");
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        expect(wrote > 0, "a scratch file cannot be written");
        done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

// The bytes of a file of the working folder; empty when it cannot be read.
inline std::string readFile(const std::string& name) {
    std::string bytes;
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

// The names of the entries of the working folder, "." and ".." left out.
inline std::vector<std::string> folderEntries() {
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(".")) {
        while (dirent* entry = ::readdir(folder)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(folder);
    }
    return names;
}

// Removes every file of the working folder, so that an input starts from an empty class folder.
inline void emptyWorkingFolder() {
    for (const std::string& name : folderEntries()) ::unlink(name.c_str());
}

namespace detail {
inline std::string& scratchPath() {
    static std::string path;
    return path;
}
inline void removeScratchFolder() {
    const std::string& path = scratchPath();
    int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0) return;
    if (::chdir(path.c_str()) == 0) {
        emptyWorkingFolder();
        if (::fchdir(here) == 0) ::rmdir(path.c_str());
    }
    ::close(here);
}
}  // namespace detail

// Works in a folder of the process's own (in memory where /dev/shm exists, removed at exit) while it
// lives: the report and check entries work on the files of the working folder. The folder the
// process was in comes back afterwards, for libFuzzer reads its inputs and writes its findings by
// paths relative to it.
class InScratchFolder {
public:
    InScratchFolder() {
        static const bool made = [] {
            struct stat status;
            std::string base = ::stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) ? "/dev/shm" : "/tmp";
            std::string pattern = base + "/attendance-fuzz-XXXXXX";
            expect(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
            detail::scratchPath() = pattern;
            std::atexit(detail::removeScratchFolder);
            return true;
        }();
        (void)made;
        previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        expect(previous_ >= 0 && ::chdir(detail::scratchPath().c_str()) == 0, "cannot enter the scratch folder");
    }
    ~InScratchFolder() {
        expect(::fchdir(previous_) == 0, "cannot go back to the folder of the run");
        ::close(previous_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int previous_ = -1;
};

}  // namespace fuzz
