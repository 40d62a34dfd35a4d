// What scenes, layers and sprites embed to reach the three game singletons, plus the curve along
// which the game's flying items travel (stars, price icons, puzzle pieces).
#pragma once

#include "engine/BezierTo.h"
#include "engine/Geometry.h"

class GameAudio;
class GameManager;
class PlayerInfo;

class GameObject {
public:
    // Takes the singletons, creating any that do not exist yet. While no server time has
    // arrived it asks for one, so the first screen built (and each one after a failed reply)
    // starts a time request.
    GameObject();

    // A curve for BezierTo from `from` (where the item stands when the action starts) to `to`,
    // both in the item's parent's coordinates. The curve's shape is given as offsets from
    // `from`, scaled by dx = to.x - from.x and dy = to.y - from.y:
    //   |dy| < 5 (about level):    controls at (0.4 dx, 0.2 dx) and (0.6 dx, 0.2 dx), an arch;
    //   |dx| < 5 (about upright):  controls at (0.3 dy, 0.4 dy) and (0.3 dy, 0.6 dy), a side bow;
    //   otherwise:                 controls at (0.4 dx, 0.8 dy) and (0.6 dx, 0.8 dy), a climb
    //                              that levels off.
    // BezierTo takes absolute positions, so the offsets come back added to `from`; used as they
    // are, the curve would swing through the parent's origin whenever `from` is not (0, 0).
    static rv::BezierConfig createBezierConfig(const rv::Vec2& from, const rv::Vec2& to);

    GameManager* gameManager;  // not owned
    PlayerInfo* playerInfo;    // not owned
    GameAudio* gameAudio;      // not owned
};
