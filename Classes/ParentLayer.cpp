/*
 * Plain defaults that pass initialisation on and ignore a child's finish.
 */
#include "ParentLayer.h"

bool ParentLayer::init() { return rv::Layer::init(); }

void ParentLayer::onEventFin(rv::Layer* /*finished*/) {}
