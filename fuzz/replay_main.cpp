// Runs a fuzz target once over every file of the folders given, so that its seed corpus and every
// input that once made it fail are replayed by the normal test run, without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        DIR* folder = ::opendir(argv[i]);
        if (folder == nullptr) continue;
        while (dirent* entry = ::readdir(folder)) {
            std::string path = std::string(argv[i]) + "/" + entry->d_name;
            if (entry->d_name[0] == '.') continue;
            std::ifstream in(path, std::ios::binary);
            std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
        ::closedir(folder);
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
