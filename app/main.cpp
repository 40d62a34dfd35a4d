/*
 * Turns the command line into options and runs the host loop; a usage message exits with 0, any
 * other parse failure with 2.
 */
#include <cstdio>

#include "ApplicationFactory.h"
#include "HostLoop.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string message;
    if (!options.parse(argc, argv, message)) {
        bool help = message == HostOptions::usage();
        std::fputs(message.c_str(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    return HostLoop(options, createApplication).run();
}
