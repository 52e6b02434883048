// The staging folder of this process pointed at a folder of the test's working folder, for a test that
// looks at what a staging folder was left holding.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Points the staging folder of this process at a folder of the scratch folder while it lives.
class StagingHere {
public:
    StagingHere() {
        std::filesystem::create_directory("staging");
        path_ = std::filesystem::absolute("staging").string();
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
            setVariable(name, path_);
        }
    }
    ~StagingHere() {
        for (const Saved& saved : saved_) setVariable(saved.name, saved.had ? saved.value : "");
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().string());
        return names;
    }

private:
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    static void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
        _putenv_s(name, value.c_str());
#else
        if (value.empty()) unsetenv(name);
        else setenv(name, value.c_str(), 1);
#endif
    }
    std::string path_;
    std::vector<Saved> saved_;
};

