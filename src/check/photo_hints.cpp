#include "check/photo_hints.h"

#include "platform/os_files.h"
#include "rollcall/photo.h"

#include <cctype>

namespace {

// What FLTK's bitmap reader and the drawing of the photo cost on a typical machine: a 36 MB photo
// of 4000x3000 pixels took about a quarter of a second.
constexpr double showingBytesPerSecond = 150.0 * 1024 * 1024;

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::vector<std::string> photoCandidatesFor(PhotoCandidates& candidates, const std::string& folder, std::string_view id) {
    if (!candidates.listed) {
        candidates.listed = true;
        // A folder that cannot be listed gives no hint.
        Result<std::vector<std::string>> names = os::listFolder(folder.empty() ? "." : folder);
        for (const std::string& name : names.ok() ? *names : std::vector<std::string>()) {
            if (photoKindOf(name) == PhotoKind::none) continue;
            candidates.byLowerStem[lowered(name.substr(0, name.rfind('.')))].push_back(name);
        }
    }
    std::vector<std::string> found;
    auto names = candidates.byLowerStem.find(lowered(id));
    if (names == candidates.byLowerStem.end()) return found;
    for (const std::string& name : names->second)
        if (name != std::string(id) + ".bmp") found.push_back(name);
    return found;
}

double photoShowingSeconds(std::uint64_t bytes) { return static_cast<double>(bytes) / showingBytesPerSecond; }
