/*
 * Keeps the window's zoom as one line of text, written with to_chars and read with from_chars, so
 * a locale's decimal comma does not enter the file. Reading gives 1 for a file it cannot read or
 * use; writing hands back the first failure, from making the folders to replacing the file.
 */
#include "rollcall/window_settings.h"

#include "platform/os_files.h"
#include "rollcall/text_file.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace {

std::string settingsPath(const std::string& folder) {
    return folder + "/" + windowSettingsFile;
}

}  // namespace

float readZoom(const std::string& folder) {
    std::string bytes;
    if (!os::readWholeFile(settingsPath(folder), 256, bytes).ok()) return 1;
    std::string_view text(bytes);
    constexpr std::string_view key = "zoom ";
    if (text.substr(0, key.size()) != key) return 1;
    text.remove_prefix(key.size());
    float zoom = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zoom);
    std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    // from_chars stops at the first character outside the number: "zoom 1.25" with its line break
    // gives 1.25, while "zoom 1.25x" leaves "x" and gives 1.
    if (error != std::errc() || !(rest.empty() || rest == "\r\n" || rest == "\n")) return 1;
    // A NaN, which from_chars accepts, fails both comparisons and so gives 1 too.
    return zoom >= zoomMin && zoom <= zoomMax ? zoom : 1;
}

Status writeZoom(const std::string& folder, float zoom) {
    // The settings folder and the one it sits in (~/.config of a new account) are made when missing.
    const std::size_t parentEnd = folder.find_last_of("/\\");
    if (parentEnd != std::string::npos && parentEnd > 0) {
        Status made = os::makeFolder(folder.substr(0, parentEnd));
        if (!made.ok()) return made;
    }
    Status made = os::makeFolder(folder);
    if (!made.ok()) return made;
    char digits[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float.
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, zoom);
    if (error != std::errc()) return Status::described("the zoom could not be written as a number", settingsPath(folder));
    return replaceFileContents(settingsPath(folder), "zoom " + std::string(digits, end) + "\r\n");
}
