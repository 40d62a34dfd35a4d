// The one place that decides which Application the host runs.
#pragma once

#include <memory>

#include "HostOptions.h"
#include "engine/Application.h"

// The game to run for these options.
std::unique_ptr<rv::Application> createApplication(const HostOptions& options);
