// How a ghost of the fight reports back to the scene it stands in. The scene implements it; the
// ghost holds it without owning it. Every operation does nothing unless overridden.
#pragma once

class EnemySpriteDelegate {
public:
    virtual ~EnemySpriteDelegate();

    // The ghost on grid slot `posID` was tapped away. `spawnNext` is true when the ghost has not
    // yet asked for its successor, so the scene has to bring the next one now.
    virtual void EnemyClicked(int posID, bool spawnNext);
    // The shot of the ghost on slot `posID` reached the player; `spawnNext` as above.
    virtual void EnemyDisAppear(int posID, bool spawnNext);
    // A ghost asks for its successor before it is gone (levels with more than one star).
    virtual void createNewEnemy();
};
