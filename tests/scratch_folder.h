// A fresh, empty working folder for one test, with helpers to put and read files in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "scratch-XXXXXX";
        char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        char* here = ::getcwd(nullptr, 0);
        previous_ = here;
        std::free(here);
        path_ = previous_ + "/" + made;
        EXPECT_EQ(::chdir(path_.c_str()), 0);
    }
    ~ScratchFolder() {
        if (::chdir(previous_.c_str()) == 0) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

    // Writes bytes, exactly as given, to a file of the folder.
    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The bytes of a file of the folder; empty when it does not exist.
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static bool exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

private:
    std::string previous_;
    std::string path_;
};
