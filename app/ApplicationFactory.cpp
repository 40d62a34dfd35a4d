/*
 * Builds the game's AppDelegate and gives it the dev-panel option before handing it over.
 */
#include "ApplicationFactory.h"

#include "AppDelegate.h"

std::unique_ptr<rv::Application> createApplication(const HostOptions& options) {
    auto game = std::make_unique<AppDelegate>();
    game->setStartOnDevPanel(options.devPanel);
    return game;
}
