// attendance-cli photos: the <ID>.bmp photos of the roster's students from a folder of JPEG, PNG and BMP files.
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

const char* const command = "photos";

std::string sizeText(std::size_t bytes) {
    char text[32];
    if (bytes >= (std::size_t{1} << 20)) std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    else std::snprintf(text, sizeof text, "%zu KB", (bytes + 1023) / 1024);
    return text;
}

// The IDs of the roster, in its order, each once.
std::vector<std::string> rosterIds(const std::string& folder, int& error) {
    std::vector<std::string> ids;
    RecordStream roster;
    error = openExistingRecordStream(pathIn(folder, rosterFile), roster);
    if (error != 0) return ids;
    std::set<std::string, std::less<>> seen;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(roster, rosterLineMax, line)) {
        splitFields(line, fields);
        if (fields.size() >= 2 && seen.emplace(fields[1]).second) ids.emplace_back(fields[1]);
    }
    return ids;
}

// The file names of the --map CSV by the ID they are the photo of; a first row whose ID is on no roster
// line is taken for a header. False, with the lines printed, when a row names an ID that is not there.
bool readPhotoMap(const std::string& path, const std::set<std::string, std::less<>>& ids,
                  std::map<std::string, std::string>& idOfFile) {
    std::string bytes;
    if (int error = readWholeFile(path, bytes); error != 0) {
        std::cerr << "attendance-cli: " << path << ": " << describeWriteError(error) << '\n';
        return false;
    }
    CsvTable table = readCsv(bytes);
    if (!table.error.empty()) {
        std::cout << path << ':' << table.errorLine << ": " << table.error << '\n';
        return false;
    }
    bool sound = true;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const CsvRow& row = table.rows[i];
        bool known = row.fields.size() >= 2 && ids.count(row.fields[0]) > 0;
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

int runPhotos(const std::vector<std::string>& args) {
    CommandArguments parsed = parseCommandArguments(args, {"--map"}, {"--replace"});
    if (!parsed.error.empty()) return commandUsageError(command, parsed.error);
    if (parsed.operands.empty() || parsed.operands.size() > 2)
        return commandUsageError(command, "usage: attendance-cli photos SOURCE [FOLDER] [--map FILE.csv] [--replace]");
    const std::string& source = parsed.operands[0];
    std::string folder = parsed.operands.size() > 1 ? parsed.operands[1] : std::string();

    int rosterError = 0;
    std::vector<std::string> ids = rosterIds(folder, rosterError);
    if (rosterError != 0) {
        std::cerr << "attendance-cli: " << pathIn(folder, rosterFile) << ": " << describeWriteError(rosterError) << '\n';
        return exitUsage;
    }
    std::set<std::string, std::less<>> idSet(ids.begin(), ids.end());
    std::map<std::string, std::string> idOfFile;
    if (parsed.has("--map") && !readPhotoMap(parsed.value("--map"), idSet, idOfFile)) {
        std::cout << "Nothing converted.\n";
        return exitProblems;
    }

    std::vector<std::string> names;
    if (os::Error listError = os::listFolder(source, names); listError != 0) {
        std::cerr << "attendance-cli: photo folder '" << source << "': " << os::errorText(listError) << '\n';
        return exitUsage;
    }
    std::sort(names.begin(), names.end());

    std::map<std::string, std::string> convertedFrom;  // ID -> the file its photo came from
    std::string bytes;  // one buffer for every file, so that its memory is mapped once
    std::size_t converted = 0, skipped = 0, failed = 0;
    for (const std::string& name : names) {
        if (photoKindOf(name) == PhotoKind::none) continue;
        auto mapped = idOfFile.find(name);
        std::string id = mapped != idOfFile.end() ? mapped->second : name.substr(0, name.rfind('.'));
        std::string target = photoFileName(id);
        auto skip = [&](const std::string& why) {
            std::cout << "skipped " << name << ": " << why << '\n';
            ++skipped;
        };
        if (idSet.count(id) == 0 || target.empty()) {
            skip("no student of " + std::string(rosterFile) + " has the ID \"" + id + "\"");
            continue;
        }
        if (auto earlier = convertedFrom.find(id); earlier != convertedFrom.end()) {
            skip(target + " was made from " + earlier->second + " already");
            continue;
        }
        std::string targetPath = pathIn(folder, target);
        if (!parsed.has("--replace") && pathExists(targetPath)) {
            skip(target + " is there already (--replace to replace it)");
            continue;
        }
        std::string error;
        ConvertedPhoto photo;
        if (int readError = readWholeFile(pathIn(source, name), bytes); readError != 0)
            error = describeWriteError(readError);
        else if (!convertPhoto(bytes, photo, error) && error.empty())
            error = "cannot be decoded";
        if (!error.empty()) {
            skip("cannot be read: " + error);
            ++failed;
            continue;
        }
        std::string bitmap = encodeBitmap(photo.image);
        if (WriteError writeError = replaceFileContents(targetPath, bitmap); writeError != 0) {
            skip(targetPath + " cannot be written: " + describeWriteError(writeError));
            ++failed;
            continue;
        }
        convertedFrom[id] = name;
        ++converted;
        std::cout << "converted " << name << " (" << photo.sourceWidth << "x" << photo.sourceHeight << ", "
                  << sizeText(bytes.size()) << (photo.orientation > 1 ? ", turned upright" : "") << ") -> " << target
                  << " (" << photo.image.width << "x" << photo.image.height << ", " << sizeText(bitmap.size()) << ")\n";
    }

    std::vector<std::string> without;
    for (const std::string& id : ids) {
        std::string target = photoFileName(id);
        if (target.empty() || !pathExists(pathIn(folder, target))) without.push_back(id);
    }
    std::cout << converted << " converted, " << skipped << " skipped.";
    if (without.empty()) {
        std::cout << " Every student has a photo.\n";
    } else {
        std::cout << " Still without a photo (" << without.size() << "):";
        for (const std::string& id : without) std::cout << ' ' << id;
        std::cout << '\n';
    }
    return failed == 0 ? 0 : exitProblems;
}
