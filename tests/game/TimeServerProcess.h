// A rivtan-timeserver started for one test on a free loopback port and stopped with SIGTERM when
// the test ends. Its request log goes to a file the test can read.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"

class TimeServerProcess {
public:
    // Starts the server with `arguments` after "--port 0"; port() is 0 when it did not start.
    explicit TimeServerProcess(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {binary(), "--port", "0"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // Everything the child needs is made before fork: the test process has threads, and
        // only async-signal-safe calls are allowed between fork and exec.
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string logFile = logPath();
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        port_ = readPort(out[0]);
        close(out[0]);
    }
    ~TimeServerProcess() { stop(); }
    TimeServerProcess(const TimeServerProcess&) = delete;
    TimeServerProcess& operator=(const TimeServerProcess&) = delete;

    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Sends SIGTERM and waits; the exit status, or -1 when it did not exit normally.
    int stop() {
        if (pid_ <= 0) return exitStatus_;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus_;
    }

    // What the server wrote to standard error so far.
    std::string log() const {
        std::ifstream in(logPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string binary() { return std::string(RIVTAN_BUILD_DIR) + "/tools/rivtan-timeserver"; }

private:
    std::string logPath() const { return scratch_.file("server.log"); }

    // The first line of the server's output, waiting up to ten seconds for it.
    static int readPort(int fd) {
        std::string line;
        char c = 0;
        pollfd waiting{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&waiting, 1, 10000) > 0 && read(fd, &c, 1) == 1)
            line += c;
        return line.empty() ? 0 : std::atoi(line.c_str());
    }

    TempDir scratch_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
};
