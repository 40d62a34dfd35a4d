/*
 * Gives the delegate callbacks empty bodies, so a scene overrides just those it needs.
 */
#include "EnemySpriteDelegate.h"

EnemySpriteDelegate::~EnemySpriteDelegate() = default;

void EnemySpriteDelegate::EnemyClicked(int /*posID*/, bool /*spawnNext*/) {}

void EnemySpriteDelegate::EnemyDisAppear(int /*posID*/, bool /*spawnNext*/) {}

void EnemySpriteDelegate::createNewEnemy() {}
