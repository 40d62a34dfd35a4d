// The script checker, a development tool: reads every story script without playing it and logs
// each problem it finds as "N行：…" (N the script line). It walks a script the way the story
// runs it, following the column-2 jumps (a choice falls through to its next line), and keeps
// track of who stands on which stage position and whether a background and a story picture
// are up. It reports missing backgrounds, pictures, bodies, name plates and expression frames,
// characters placed on taken positions or missing from the positions a line names, "say" lines
// short of columns, and picture actions with no picture. A second check looks for every item
// frame the hidden-object scenes name. Nothing of the game changes apart from the sprite sheets
// it loads and unloads. Main thread only; each run is synchronous.
#pragma once

#include <string>
#include <vector>

#include "GameObject.h"
#include "engine/Variant.h"

class testDocuments : public GameObject {
public:
    // The checker, created on first use; it lives until the process ends.
    static testDocuments* getInstance();
    // Drops the checker so that the next getInstance() takes the current game singletons.
    // Tests only: call it before the game singletons it points to are dropped.
    static void purge();
    virtual ~testDocuments();

    virtual int getActionEventID() const;
    virtual void setActionEventID(int eventID);
    // Index of the next line; while a line is examined, that line's number.
    virtual int getActionEventPoint() const;
    virtual void setActionEventPoint(int point);

    // Checks the scripts "csv/100.csv" to "csv/1199.csv"; numbers without a file are skipped
    // silently. Each event's log starts with a line naming it.
    void testEvent();
    // An empty stage, no script, no background, no picture.
    void initEventData();
    // Examines the lines from the current one on until "fin", a keyword the checker does not
    // know (silently), a jump out of the script or back onto a line already examined (logged).
    void actionEvent();
    // Makes the next line current: line N for a non-zero column 2 N, else the following one.
    // False, with a problem logged, when that line is not in the script or has been examined
    // already (the walk is the same every time round, so it would never reach "fin").
    bool nextEvent();

    // One check per keyword, on the current line.
    void actionScene();    // the background picture exists; a background is up from now on
    void actionMusic();    // nothing to check ("music" and "effect")
    void actionWait();     // nothing to check
    void actionIn();       // position free, body picture, expression frame; the position is taken
    void actionSay();      // at least 8 columns, then the name plate and the expression frame
    void actionEmote();    // the expression frame
    void actionMove();     // from taken, to free; the character changes position
    void actionOut();      // position taken; the position is freed and the character lets its sheet go
    void actionCGIn();     // the picture exists; a picture is up from now on
    void actionCGMove();   // a picture is up
    void actionCGScale();  // a picture is up
    void actionCgout();    // a picture is up; none is from now on
    void actionWord();     // nothing to check
    void actionChoose();   // nothing to check; the walk goes on with the next line
    void actionDelay();    // nothing to check
    void actionShake();    // the target (position 1 to 5, 6 background, 7 picture) is there
    void actionFlip();     // position taken
    void actionFin();      // nothing to check; the walk of this event ends

    // Logs ">>>>>>>>>>>>>bg_S_P_I.png" for every item frame that "hideAndSeek.plist" names and
    // the scene's atlas lacks, between a start and an end line.
    void testHideAndSeekPlist();

    // Problem lines logged by the last testEvent() or testHideAndSeekPlist().
    int getProblemCount() const { return problemCount; }

private:
    testDocuments() = default;

    // Column `index` of the current line; an absent column reads as empty.
    const rv::Variant& column(size_t index) const;
    void readScript(int eventID);
    // Logs "N行：" and the message for the current line, and counts a problem.
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // True for 0 to 5; any other number is logged as a problem (the stage has no slot for it).
    bool hasSlot(int position);
    // Reports a missing frame "emote_C_E.png".
    void checkExpression(int character, int expression);

    int actionEventID = 0;
    int actionEventPoint = 0;
    rv::VariantList script;       // every line, each a VariantList of its columns
    rv::VariantList currentLine;  // the columns of the line being examined
    int positions[6] = {};        // the character on each stage position, 0 for none; 0 is no position
    bool pictureShown = false;
    bool backgroundShown = false;
    std::vector<bool> examined;  // per line: examined in this walk
    int problemCount = 0;
};
