// attendance-cli photos: the <ID>.bmp photos of the roster's students from a folder of JPEG, PNG and BMP files.
#include "check/escaped_text.h"
#include "classprep/csv_table.h"
#include "classprep/photo_import.h"
#include "cli/command_line.h"
#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/photo.h"
#include "rollcall/record_format.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>

namespace {

std::string sizeText(std::size_t bytes) {
    char text[32];
    if (bytes >= (std::size_t{1} << 20)) std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    else std::snprintf(text, sizeof text, "%zu KB", (bytes + 1023) / 1024);
    return text;
}

// The IDs of the roster, in its order, each once.
Result<std::vector<std::string>> rosterIds(const std::string& folder) {
    std::vector<std::string> ids;
    RecordStream roster;
    if (Status opened = openExistingRecordStream(pathIn(folder, rosterFile), roster); !opened.ok()) return opened;
    std::set<std::string, std::less<>> seen;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(roster, rosterLineMax, line)) {
        splitFields(line, fields);
        if (fields.size() >= 2 && seen.emplace(fields[1]).second) ids.emplace_back(fields[1]);
    }
    if (!roster.status().ok()) return roster.status();
    return ids;
}

// Whether the student's photo is there: a regular file (a link to one too), as the window loads it.
bool hasPhotoFile(const std::string& path) {
    Result<os::FileStatus> status = os::fileStatus(path, true);
    return status.ok() && status->kind == os::FileKind::regular;
}

// The file names of the --map CSV by the ID they are the photo of; a first row whose ID is on no roster
// line is taken for a header. False, with the lines printed, when a row names an ID that is not there
// or one that can name no file (a NUL byte, a control character, a path separator).
bool readPhotoMap(const std::string& path, const std::set<std::string, std::less<>>& ids,
                  std::map<std::string, std::string>& idOfFile) {
    std::string bytes;
    if (Status read = readWholeFile(path, bytes); !read.ok()) {
        std::cerr << "attendance-cli: " << read.message() << '\n';
        return false;
    }
    CsvTable table = readCsv(bytes);
    if (!table.failure.ok()) {
        std::cout << path << ':' << table.failureLine << ": " << table.failure.text() << '\n';
        return false;
    }
    bool sound = true;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const CsvRow& row = table.rows[i];
        bool known = row.fields.size() >= 2 && ids.count(row.fields[0]) > 0;
        const std::string_view refusal = row.fields.size() >= 2 ? photoNameRefusal(row.fields[0]) : std::string_view();
        if (!refusal.empty()) {
            std::cout << path << ':' << row.line << ": the ID \"" << escapedText(row.fields[0]) << "\" " << refusal
                      << ", so it can name no photo file\n";
            sound = false;
            continue;
        }
        if (known) {
            idOfFile[row.fields[1]] = row.fields[0];
        } else if (i > 0) {
            std::cout << path << ':' << row.line << ": not \"ID,file name\" with the ID of a roster student\n";
            sound = false;
        }
    }
    return sound;
}

}  // namespace

int runPhotos(const CommandArguments& args) {
    const std::string& source = args.operands[0];
    const std::string& folder = args.folder;

    Result<std::vector<std::string>> ids = rosterIds(folder);
    if (!ids.ok()) {
        std::cerr << "attendance-cli: " << ids.status().message() << '\n';
        return exitUsage;
    }
    std::set<std::string, std::less<>> idSet(ids->begin(), ids->end());
    std::map<std::string, std::string> idOfFile;
    if (args.has("--map") && !readPhotoMap(args.value("--map"), idSet, idOfFile)) {
        std::cout << "Nothing converted.\n";
        return exitProblems;
    }

    Result<std::vector<std::string>> listed = os::listFolder(source);
    if (!listed.ok()) {
        std::cerr << "attendance-cli: photo folder '" << escapedText(source) << "': " << listed.status().text() << '\n';
        return exitUsage;
    }
    std::vector<std::string>& names = *listed;
    std::sort(names.begin(), names.end());

    std::string bytes;  // one buffer for every file, so that its memory is mapped once

    std::map<std::string, std::string> convertedFrom;  // ID -> the file its photo came from
    std::size_t converted = 0, skipped = 0, failed = 0;
    for (const std::string& name : names) {
        if (photoKindOf(name) == PhotoKind::none) {
            if (std::string why = unsupportedPictureReason(name, {}); !why.empty()) {
                std::cout << "skipped " << name << ": " << why << '\n';
                ++skipped;
                ++failed;
            }
            continue;
        }
        auto mapped = idOfFile.find(name);
        std::string id = mapped != idOfFile.end() ? mapped->second : name.substr(0, name.rfind('.'));
        std::string target = photoFileName(id);
        auto skip = [&](const std::string& why) {
            std::cout << "skipped " << escapedText(name) << ": " << escapedText(why) << '\n';
            ++skipped;
        };
        if (idSet.count(id) == 0) {
            skip("no student of " + std::string(rosterFile) + " has the ID \"" + id + "\"");
            continue;
        }
        if (target.empty()) {
            skip("the ID \"" + id + "\" " + std::string(photoNameRefusal(id)) + ", so it can name no photo file");
            continue;
        }
        if (auto earlier = convertedFrom.find(id); earlier != convertedFrom.end()) {
            skip(target + " was made from " + earlier->second + " already");
            continue;
        }
        std::string targetPath = pathIn(folder, target);
        if (!args.has("--replace") && pathExists(targetPath)) {
            skip(target + " is there already (--replace to replace it)");
            continue;
        }
        ConvertedPhoto photo;
        Status decoded = os::readWholeFile(pathIn(source, name), photoFileBytesMax, bytes);
        if (decoded.ok()) decoded = convertPhoto(bytes, photo);
        if (bytes.capacity() > compressedPhotoBytesMax) std::string().swap(bytes);  // a bitmap's worth, not kept
        if (!decoded.ok()) {
            skip("cannot be read: " + decoded.text());
            ++failed;
            continue;
        }
        std::string bitmap = encodeBitmap(photo.image);
        if (Status written = replaceFileContents(targetPath, bitmap); !written.ok()) {
            skip(targetPath + " cannot be written: " + written.text());
            ++failed;
            continue;
        }
        convertedFrom[id] = name;
        ++converted;
        std::cout << "converted " << escapedText(name) << " (" << photo.sourceWidth << "x" << photo.sourceHeight << ", "
                  << sizeText(bytes.size()) << (photo.orientation > 1 ? ", turned upright" : "") << ") -> " << escapedText(target)
                  << " (" << photo.image.width << "x" << photo.image.height << ", " << sizeText(bitmap.size()) << ")\n";
    }

    std::vector<std::string> without;
    for (const std::string& id : *ids) {
        std::string target = photoFileName(id);
        if (target.empty() || !hasPhotoFile(pathIn(folder, target))) without.push_back(id);
    }
    std::cout << converted << " converted, " << skipped << " skipped.";
    if (without.empty()) {
        std::cout << " Every student has a photo.\n";
    } else {
        std::cout << " Still without a photo (" << without.size() << "):";
        for (const std::string& id : without) std::cout << ' ' << escapedText(id);
        std::cout << '\n';
    }
    return failed == 0 ? 0 : exitProblems;
}
