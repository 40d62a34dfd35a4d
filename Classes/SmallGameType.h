// The kinds of mini-game. The numbers are the game's own and reach the result screen and the
// HUD as they are; the level lists use other numbers for the same games (1 hidden objects,
// 2 puzzle) and the level driver translates them.
#pragma once

enum SmallGameType {
    PuzzleGame = 0,       // the swap puzzle (PuzzleScene)
    HideAndSeekGame = 1,  // the hidden-object search (HideAndSeekScene)
    FightGame = 2,        // the ghost fight (FightScene)
};
