// Plays a replay script against the running game. The host (or a test) calls beforeFrame()
// once before every Director::stepFrame(): commands that take no time (screenshot, expect-log,
// dump-tree, quit) run at once, and wait, tap and drag hold the script for their frames while
// feeding the touch of each frame to the director as finger 0.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ReplayScript.h"

class ReplayRunner {
public:
    enum class State { Running, Finished, Failed };

    // Starts listening to the log at once: expect-log looks at lines from here on.
    explicit ReplayRunner(ReplayScript script);
    ~ReplayRunner();
    ReplayRunner(const ReplayRunner&) = delete;
    ReplayRunner& operator=(const ReplayRunner&) = delete;

    // Runs what is due before the next frame. Running: step one frame and call again.
    // Finished: the script is over (after quit the director has been asked to end).
    // Failed: a command failed; getFailure() says which and why.
    State beforeFrame();
    State getState() const { return state_; }
    // "SCRIPT:LINE: what went wrong", empty unless the state is Failed.
    const std::string& getFailure() const { return failure_; }

    // Calls beforeFrame() and steps the director until the script is over, at most `maxFrames`
    // frames (a script that has not ended by then fails). Returns the final state.
    State play(unsigned long maxFrames = 1000000);

private:
    // Runs the current command; true when it is done and the next one may run in this frame.
    bool runCommand(const ReplayScript::Command& command);
    void fail(const ReplayScript::Command& command, const std::string& what);
    bool expectLog(const ReplayScript::Command& command);
    // Logs a line of the runner's own, which expect-log does not see.
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));

    ReplayScript script_;
    size_t next_ = 0;  // index of the current command
    long phase_ = 0;   // frames the current command has used so far
    State state_ = State::Running;
    std::string failure_;

    std::mutex logMutex_;                // the log may be written from other threads
    std::vector<std::string> logLines_;  // lines since the last expect-log
    int lastExpectLine_ = 0;
    int listener_ = 0;
};
