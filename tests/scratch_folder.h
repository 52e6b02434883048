// A fresh, empty working folder for one test, with helpers to put and read files in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    ScratchFolder() {
        namespace fs = std::filesystem;
        std::error_code error;
        previous_ = fs::current_path(error);
        std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = previous_ / ("scratch-" + std::to_string(random() % 1000000000));
            if (fs::create_directory(candidate, error)) {
                folder_ = candidate;
                break;
            }
        }
        EXPECT_FALSE(folder_.empty()) << "no scratch folder in " << previous_.string();
        fs::current_path(folder_, error);
        EXPECT_FALSE(error) << error.message();
        path_ = folder_.u8string();
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
        if (!error && !folder_.empty()) std::filesystem::remove_all(folder_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's full path, in UTF-8.
    const std::string& path() const { return path_; }

    // Writes bytes, exactly as given, to a file of the folder.
    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream(std::filesystem::u8path(name), std::ios::binary | std::ios::trunc) << bytes;
    }

    // The bytes of a file of the folder; empty when it does not exist.
    static std::string read(const std::string& name) {
        std::ifstream in(std::filesystem::u8path(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static bool exists(const std::string& name) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::u8path(name), error));
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
    std::string path_;
};
