/*
 * Carries a replay script out one frame at a time. Between calls, next_ and phase_ keep the place
 * in the script, so beforeFrame() can return to its caller in the middle of a wait or drag and
 * resume at the next call. runCommand() acts on that place and answers whether the script may move
 * on within the same frame. Log lines arrive through a listener and pile up under a mutex until
 * expectLog() searches and empties them. Once a failure or a quit has changed state_,
 * beforeFrame() only returns it.
 */
#include "ReplayRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "NodeTreeDump.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"

namespace {

constexpr int kFinger = 0;

// Set while the runner writes its own lines; log listeners run on the logging thread, so lines
// logged meanwhile by other threads still count.
thread_local bool noting = false;

// Whole frames in `seconds` of game time.
long framesFor(double seconds) {
    // Rounds to the nearest frame: at 1/60 s a frame, 0.5 s gives 30, 0.02 s gives 1 and 0.005 s
    // gives 0.
    double interval = rv::Director::getInstance()->getAnimationInterval();
    return interval > 0 ? std::lround(seconds / interval) : 0;
}

}  // namespace

ReplayRunner::ReplayRunner(ReplayScript script) : script_(std::move(script)) {
    listener_ = rv::Log::addListener([this](const std::string& line) {
        // Without this test a note such as "screenshot saved to menu.png" could satisfy a later
        // expect-log for "menu".
        if (noting) return;
        std::lock_guard<std::mutex> lock(logMutex_);
        logLines_.push_back(line);
    });
}

// The listener holds a bare `this`, so it must not outlive the runner.
ReplayRunner::~ReplayRunner() { rv::Log::removeListener(listener_); }

void ReplayRunner::note(const char* format, ...) {
    noting = true;
    va_list args;
    va_start(args, format);
    rv::logv(format, args);
    va_end(args);
    noting = false;
}

void ReplayRunner::fail(const ReplayScript::Command& command, const std::string& what) {
    state_ = State::Failed;
    failure_ = script_.getName() + ":" + std::to_string(command.line) + ": " + what;
    note("Replay: %s", failure_.c_str());
}

ReplayRunner::State ReplayRunner::beforeFrame() {
    const auto& commands = script_.getCommands();
    while (state_ == State::Running) {
        if (next_ >= commands.size()) {
            state_ = State::Finished;
            note("Replay: %s finished", script_.getName().c_str());
            break;
        }
        // False means either that the command needs this frame or that state_ has changed; next_
        // stays put in both cases. phase_ restarts at 0 only on moving on, since each command
        // counts its own frames.
        if (!runCommand(commands[next_])) break;
        ++next_;
        phase_ = 0;
    }
    return state_;
}

bool ReplayRunner::runCommand(const ReplayScript::Command& command) {
    using Kind = ReplayScript::Command::Kind;
    rv::Director* director = rv::Director::getInstance();
    switch (command.kind) {
        case Kind::Wait:
            // A wait of 30 frames returns false on 30 calls and lets the next command run on the
            // 31st; a wait of 0 passes straight through.
            if (phase_ >= framesFor(command.seconds)) return true;
            ++phase_;
            return false;
        case Kind::Tap:
            // Down before one frame, up before the next.
            if (phase_ == 0)
                director->handleTouchBegan(kFinger, rv::Vec2(command.x1, command.y1));
            else if (phase_ == 1)
                director->handleTouchEnded(kFinger, rv::Vec2(command.x1, command.y1));
            else
                return true;
            // A tap holds the script for two frames; the third call sends no touch and frees the
            // next command to start in that same frame.
            ++phase_;
            return false;
        case Kind::Drag: {
            // Down, one move a frame ending on the end point, then up on the frame after.
            long moves = std::max(1L, framesFor(command.seconds));
            rv::Vec2 from(command.x1, command.y1), to(command.x2, command.y2);
            if (phase_ == 0) {
                director->handleTouchBegan(kFinger, from);
            } else if (phase_ <= moves) {
                // With 30 moves, t runs from 1/30 at phase 1 to exactly 1 at phase 30. The up
                // follows at phase 31, so the whole drag takes 32 frames; a drag of 0 seconds
                // still makes one move and takes 3.
                float t = static_cast<float>(phase_) / static_cast<float>(moves);
                director->handleTouchMoved(kFinger, from + (to - from) * t);
            } else if (phase_ == moves + 1) {
                director->handleTouchEnded(kFinger, to);
            } else {
                return true;
            }
            ++phase_;
            return false;
        }
        case Kind::Type:
            // As typed on a keyboard, then Return: the text box being edited takes it.
            if (!rv::EditBox::handleTextInput(command.text.c_str())) {
                fail(command, "type: no text box is being edited (tap one first)");
                return false;
            }
            rv::EditBox::handleKey(SDLK_RETURN);
            return true;
        case Kind::Screenshot: {
            std::string path = script_.resolvePath(command.text);
            if (!rv::ScreenCapture::saveFrame(path)) {
                fail(command, "cannot save the screenshot " + path);
                return false;
            }
            note("Replay: screenshot saved to %s", path.c_str());
            return true;
        }
        case Kind::ExpectLog:
            return expectLog(command);
        case Kind::DumpTree: {
            std::string path = script_.resolvePath(command.text);
            // With no running scene (null) the listing is empty, and writing an empty file still
            // counts as success.
            if (!NodeTreeDump::writeFile(director->getRunningScene(), path)) {
                fail(command, "cannot write the node tree to " + path);
                return false;
            }
            note("Replay: node tree written to %s", path.c_str());
            return true;
        }
        case Kind::Quit:
            note("Replay: quit at %s:%d", script_.getName().c_str(), command.line);
            director->end();
            // Set along with the false return, this ends the loop in beforeFrame(), so commands
            // after quit do not run.
            state_ = State::Finished;
            return false;
    }
    return true;
}

bool ReplayRunner::expectLog(const ReplayScript::Command& command) {
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const std::string& line : logLines_)
            if (line.find(command.text) != std::string::npos) found = true;
        // Drops the whole backlog, not just the lines up to the match. If "A" and "B" are both
        // logged before an expect-log for "A", an expect-log for "B" right after it no longer
        // finds that line.
        logLines_.clear();
    }
    if (!found) {
        std::string since =
            lastExpectLine_ > 0 ? "the expect-log on line " + std::to_string(lastExpectLine_) : "the start";
        fail(command, "expect-log \"" + command.text + "\": no log line since " + since + " contains it");
        return false;
    }
    lastExpectLine_ = command.line;
    return true;
}

ReplayRunner::State ReplayRunner::play(unsigned long maxFrames) {
    rv::Director* director = rv::Director::getInstance();
    for (unsigned long frame = 0; beforeFrame() == State::Running; ++frame) {
        // Tested after beforeFrame(), so a script that finishes just after its last permitted step
        // still passes. An empty script never gets here, which keeps size() - 1 below from
        // wrapping round.
        if (frame >= maxFrames) {
            const auto& commands = script_.getCommands();
            fail(commands[std::min(next_, commands.size() - 1)],
                 "still running after " + std::to_string(maxFrames) + " frames");
            break;
        }
        director->stepFrame();
    }
    return state_;
}
