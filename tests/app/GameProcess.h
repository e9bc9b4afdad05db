// Runs of the game's executable from a test: to the end, or in the background with its
// output read line by line as it comes.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct RunResult {
    int exitCode;
    std::string output;
};

inline RunResult RunGame(const std::string& args) {
    const std::string out = std::filesystem::temp_directory_path() / ("supermarket-run-" + std::to_string(::getpid()));
    const std::string cmd = std::string(SUPERMARKET_EXE) + " " + args + " > " + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("supermarket-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// A run started in the background, whose output is read as it comes.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            std::vector<char*> argv{const_cast<char*>(SUPERMARKET_EXE)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(SUPERMARKET_EXE, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
    }
    ~Child() {
        if (out_) std::fclose(out_);
    }
    // Reads until a line holds `text`; false at the end of the output.
    bool WaitForLine(const std::string& text) {
        char line[4096];
        while (std::fgets(line, sizeof line, out_))
            if (std::string(line).find(text) != std::string::npos) return true;
        return false;
    }
    // The next line of output without its newline; false at the end.
    bool ReadLine(std::string& line) {
        char buf[65536];
        if (!std::fgets(buf, sizeof buf, out_)) return false;
        line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return true;
    }
    // Sends the signal and returns the exit code (-1 if it did not exit); `rest` gets
    // what the run printed after it.
    int Stop(int sig, std::string* rest = nullptr) {
        ::kill(pid_, sig);
        char line[4096];
        while (std::fgets(line, sizeof line, out_))
            if (rest) *rest += line;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
};

