// Shared entry point of the test binaries: quiet logs (tests capture what they check) and no
// sound card or display needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("RIVTAN_TEST_VERBOSE")) rv::Log::setEchoToStderr(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
