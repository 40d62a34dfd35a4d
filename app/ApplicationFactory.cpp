#include "ApplicationFactory.h"

#include "DemoApplication.h"

std::unique_ptr<rv::Application> createApplication(const HostOptions& /*options*/) {
    return std::make_unique<DemoApplication>();
}
