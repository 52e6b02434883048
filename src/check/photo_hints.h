// Hints of the class-folder check that lead to attendance-cli photos: a student's photo saved under
// another name or kind, and a photo so large that showing it slows the roll call down.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The photo-like files of a folder (.bmp, .jpg, .jpeg, .png in any case) by their name without the
// extension in lower case; listed once, when first asked for.
struct PhotoCandidates {
    bool listed = false;
    std::map<std::string, std::vector<std::string>> byLowerStem;
};

// The files of folder that look like the photo of id but are not "<id>.bmp" (S1.BMP, S1.jpg, s1.png).
std::vector<std::string> photoCandidatesFor(PhotoCandidates& candidates, const std::string& folder, std::string_view id);

// A bitmap from this size on makes the roll call wait noticeably at "Next".
constexpr std::uint64_t slowPhotoBytes = std::uint64_t{8} << 20;

// About how long the window takes to load and show a bitmap of this many bytes, in seconds.
double photoShowingSeconds(std::uint64_t bytes);
