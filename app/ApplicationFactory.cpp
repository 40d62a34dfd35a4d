#include "ApplicationFactory.h"

#include "AppDelegate.h"

std::unique_ptr<rv::Application> createApplication(const HostOptions& /*options*/) {
    return std::make_unique<AppDelegate>();
}
