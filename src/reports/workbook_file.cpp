#include "reports/workbook_file.h"

#include "platform/os_files.h"
#include "reports/workbook_text.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace {

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The bytes of a stored or deflated member of a zip archive, of the size its directory gives; false
// when they cannot be had.
bool memberBytes(std::string_view zip, std::uint32_t method, std::uint32_t headerAt, std::uint32_t packedSize,
                 std::uint32_t size, std::string& bytes) {
    if (headerAt + std::size_t{30} > zip.size() || littleEndian(zip, headerAt, 4) != 0x04034b50) return false;
    const std::size_t dataAt = headerAt + std::size_t{30} + littleEndian(zip, headerAt + 26, 2) + littleEndian(zip, headerAt + 28, 2);
    if (dataAt + packedSize > zip.size()) return false;
    if (method == 0) {
        bytes.assign(zip.substr(dataAt, packedSize));
        return packedSize == size;
    }
    if (method != 8) return false;
    bytes.assign(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + dataAt));
    stream.avail_in = packedSize;
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = size;
    const int done = inflate(&stream, Z_FINISH);
    const bool whole = done == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return whole;
}

// Whether an XML document ends where its root element ends: "</root>" last, or a root "<root .../>"
// with nothing in it. A part cut short anywhere ends otherwise.
bool endsWithItsRoot(std::string_view xml) {
    std::size_t at = xml.find('<');
    while (at != std::string_view::npos && at + 1 < xml.size() && (xml[at + 1] == '?' || xml[at + 1] == '!'))
        at = xml.find('<', at + 1);
    if (at == std::string_view::npos) return false;
    const std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string_view::npos) return false;
    const std::string_view root = xml.substr(at + 1, nameEnd - at - 1);
    std::size_t end = xml.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view body = xml.substr(0, end + 1);
    const std::string closing = "</" + std::string(root) + ">";
    if (body.size() >= closing.size() && body.substr(body.size() - closing.size()) == closing) return true;
    return body.size() >= 2 && body.substr(body.size() - 2) == "/>" && body.find('<', at + 1) == std::string_view::npos;
}

// Whether every XML part of a workbook as libxlsxwriter wrote it is whole. libxlsxwriter writes each
// part to a scratch file before it zips it, and does not notice a write of that file that fails (a
// full disk): the zip is then finished with the part cut short, and reported written.
bool partsAreWhole(std::string_view zip) {
    if (zip.size() < 22) return false;
    const std::size_t endRecord = zip.rfind(std::string_view("PK\x05\x06", 4));
    if (endRecord == std::string_view::npos || endRecord + 22 > zip.size()) return false;
    const std::uint32_t members = littleEndian(zip, endRecord + 10, 2);
    std::size_t at = littleEndian(zip, endRecord + 16, 4);
    std::string bytes;
    for (std::uint32_t k = 0; k < members; ++k) {
        if (at + 46 > zip.size() || littleEndian(zip, at, 4) != 0x02014b50) return false;
        const std::uint32_t nameSize = littleEndian(zip, at + 28, 2);
        if (at + 46 + nameSize > zip.size()) return false;
        const std::string_view name = zip.substr(at + 46, nameSize);
        if (!memberBytes(zip, littleEndian(zip, at + 10, 2), littleEndian(zip, at + 42, 4), littleEndian(zip, at + 20, 4),
                         littleEndian(zip, at + 24, 4), bytes))
            return false;
        const bool isXml = (name.size() > 4 && name.substr(name.size() - 4) == ".xml") ||
                           (name.size() > 5 && name.substr(name.size() - 5) == ".rels");
        if (isXml && !endsWithItsRoot(bytes)) return false;
        at += 46 + nameSize + littleEndian(zip, at + 30, 2) + littleEndian(zip, at + 32, 2);
    }
    return true;
}

// The staging folder, removed with what is in it when the writing ends, however it ends.
class StagingFolder {
public:
    explicit StagingFolder(std::string path) : path_(std::move(path)) {}
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    // A folder left in the user's temporary folder harms nothing, so a failed removal does not undo the workbook.
    ~StagingFolder() { os::removeStagingFolder(path_).ignore(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

Status placeForWorkbook(const std::string& file) {
    Result<os::FileStatus> status = os::fileStatus(file, false);
    if (!status.ok()) return status.status();
    switch (status.value().kind) {
    case os::FileKind::directory: return Status(EISDIR, file);
    case os::FileKind::other: return Status(os::notRegularFile, file);
    default: return {};
    }
}

void writeText(lxw_worksheet* sheet, std::uint32_t row, std::uint16_t column, std::string_view text, lxw_format* format) {
    worksheet_write_string(sheet, row, column, xmlSafeText(text).c_str(), format);
}

Status writeWorkbookFile(const std::string& file, const std::function<void(lxw_workbook*)>& fill) {
    if (Status place = placeForWorkbook(file); !place.ok()) return place;
    Result<std::string> folder = os::makeStagingFolder();
    if (!folder.ok()) return folder.status();
    StagingFolder staging(folder.value());
    const std::string staged = staging.path() + "workbook.xlsx";
    // libxlsxwriter's own scratch files of each part go there too, rather than to a folder of its choice.
    std::string scratch = staging.path();
    scratch.pop_back();  // the separator, which libxlsxwriter adds itself
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook* workbook = workbook_new_opt(staged.c_str(), &options);
    if (workbook == nullptr) return Status::described("the workbook could not be started", file);
    fill(workbook);
    if (lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        return Status::described(std::string("the workbook could not be written: ") + lxw_strerror(error), file);
    std::string bytes;
    if (Status read = os::readWholeFile(staged, largestWorkbookBytes, bytes); !read.ok()) return read.about(file);
    if (!partsAreWhole(bytes))
        return Status::described("the workbook could not be written whole (is the disk full?)", file);
    return os::replaceFile(file, bytes);
}
