// The story interpreter: runs the script "csv/N.csv" of one story event, one action per line,
// each line starting when the one before it has finished (an action's callback, a delay, a tap).
// At "fin" (or the skip button) it records the event as played, calls onEventFin on its parent
// and removes itself. While it lives it swallows every touch outside its own menus.
//
// Script lines are split at "," into columns: 1 the keyword, 2 a jump (N > 0: line N runs next),
// 3 a sound number, 4 to 8 the action's parameters. Lines are numbered from 1. A broken script
// never leaves the player stuck: each fault is logged with the event and line number, and the
// story either goes on with the next line or ends as "fin" does (without recording the event).
//
// Children and z orders: background 1; characters 2 (the speaker 3), tagged position + 100;
// picture 3; flash 3; scrolling-text backdrop 3 (tag 5); dialogue menu 4; choice panel 4 (tag 4);
// skip menu 100.
#pragma once

#include <string>
#include <vector>

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/Variant.h"

class NPCSprite;

class EventLayer : public ParentLayer, public GameObject {
public:
    // A layer running event `eventID` (its first line has already started); null only when the
    // layer itself cannot be made. The caller adds it to its parent (the level driver at z 10).
    static rv::Ptr<EventLayer> createEventLayer(int eventID);
    // Builds the dialogue box, swallows touches, loads the script and runs line 1. The skip
    // button appears for events the player has played to the end before.
    bool initLayer(int eventID);
    // Stage positions, no pictures, no script, and the hidden dialogue box.
    void initData();
    // Runs the current line's action.
    void actionEvent();
    // Leaves the current line (taking its column-2 jump) and runs the next one.
    void nextEvent();
    // Ends the event once the running picture pan (CGMoveTime seconds) is over.
    void actionFin();

    virtual int getActionEventID() const;
    virtual void setActionEventID(int eventID);
    // Index of the next line to run; the current line's number while it runs.
    virtual int getActionEventPoint() const;
    virtual void setActionEventPoint(int point);
    virtual int getWordRollWaitTime() const;
    virtual void setWordRollWaitTime(int ticks);
    virtual int getsentencePointer() const;
    virtual void setsentencePointer(int page);
    virtual int getcharPointer() const;
    virtual void setcharPointer(int pointer);
    // Whole seconds left of the picture pan.
    virtual int getCGMoveTime() const;
    virtual void setCGMoveTime(int seconds);

    // The character at stage position 1 to 5, or null.
    NPCSprite* getNPCSpriteByPosID(int position) const;
    // The first character (positions 1 to 5) of number `id`, or null.
    NPCSprite* getNPCSpriteByNPCID(int id) const;

    // --- The actions, one per keyword. Each calls nextEvent() once when done, except "fin"
    // and "choose" (whose pick does).

    void actionScene();    // background "bg/scene_N.jpg" fades in (1 s) or changes (0.5 s out, 0.5 s in)
    void actionMusic();    // music N (column 3) unless empty or "0"; next line after 0.3 s
    void actionEffect();   // effect N (column 3) unless empty or "0"; next line after 0.3 s
    void actionWait();     // next line after column 4 seconds
    void actionDelay();    // the same as "wait"
    void actionIn();       // a character enters (left, right, fadein)
    void actionOut();      // a character leaves (left, right, fadeout)
    void actionMove();     // a character moves to another position
    void actionEmote();    // a character changes expression; next line after 0.5 s
    void actionFlip();     // a character is mirrored; next line after 1 s
    void actionSay();      // a dialogue line, page by page; next line after the last page's tap
    void actionWord();     // rising caption text over a dark screen
    void actionCGIn();     // a story picture under a white flash, unlocked for the album
    void actionCGMove();   // pans the picture; the next line starts at once
    void actionCGScale();  // zooms the picture
    void actionCgout();    // the picture fades out and goes
    void actionShake();    // shakes a character, the background (6) or the picture (7); next after 1 s
    void actionChoose();   // a panel of up to three answers; the pick decides the next line

    // Shows page sentencePointer of the current dialogue line.
    void sayNew();
    // The dialogue box's tap: the next page, or after the last one the next line.
    void onClickTextField(rv::Ref* sender);
    void nextSentence();
    // Every character back to scale 1 and untinted after a dialogue line.
    void sayOverFunc();
    // One tick (every 0.01 s) of the rising text.
    void wordsRoll(float dt);
    // The pan's countdown, once a second.
    void updateCGMoveTime(float dt);
    // A choice button's callback; `sender` is the button (its tag the answer's index).
    void dialogChoose(rv::Ref* sender);

    // --- What is on screen, for the screens and tests that look.

    rv::Sprite* getBackground() const { return background.get(); }
    rv::Sprite* getPicture() const { return picture.get(); }
    rv::LayerColor* getFlash() const { return flash.get(); }
    rv::MenuItemSprite* getDialoguePage() const { return dialoguePage.get(); }
    rv::Label* getTextLabel() const { return textLabel.get(); }
    rv::Sprite* getSpeakerPicture() const { return speakerPicture.get(); }
    const std::vector<rv::Ptr<rv::Label>>& getPendingWords() const { return pendingWords; }
    const std::vector<rv::Ptr<rv::Label>>& getRisingWords() const { return risingWords; }
    const rv::VariantList& getPages() const { return pages; }
    // True once the end step has run.
    bool isEventEnded() const { return ended; }

    std::string getClassName() const override { return "EventLayer"; }

private:
    // Column `index` of the current line; an absent column reads as empty.
    const rv::Variant& column(size_t index) const;
    void readScript(int eventID);
    // Makes line `index` (from 0) current; false when there is no such line.
    bool enterLine(int index);
    // Logs a fault of the current line, prefixed with the event and line number.
    void fault(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs the next line on the next frame: after a fault, so that even a script looping over
    // broken lines keeps the game's frames going.
    void continueSoon();
    // Ends the event on the next frame without recording it as played.
    void endEventSoon();
    // The end step: records the event (when `played`), tells the parent, leaves the tree.
    void finishEvent(bool played);
    // Waits `seconds` on the layer, then nextEvent().
    void waitThenNext(float seconds);
    void addSkipButton();
    void onSkip(rv::Ref* sender);
    // The word lines of one paragraph, appended to pendingWords.
    void addWordLines(const std::string& paragraph, rv::Node* backdrop);
    void addWordLine(const std::string& text, float width, rv::Node* backdrop);

    rv::Ptr<rv::Sprite> background;
    rv::Ptr<rv::MenuItemSprite> dialoguePage;
    rv::Ptr<rv::Sprite> speakerPicture;
    rv::Ptr<rv::Label> textLabel;
    rv::Ptr<rv::LayerColor> flash;
    rv::Ptr<rv::Sprite> picture;
    float positions[6] = {};
    int actionEventID = 0;
    int actionEventPoint = 0;
    rv::VariantList script;       // every line, each a VariantList of its columns
    rv::VariantList currentLine;  // the columns of the line being run
    int lineNumber = 0;           // the current line's number (from 1), for the log
    std::vector<rv::Ptr<rv::Label>> pendingWords;
    std::vector<rv::Ptr<rv::Label>> risingWords;
    int wordRollWaitTime = 0;
    rv::VariantList pages;
    int sentencePointer = 0;
    int charPointer = 0;
    int CGMoveTime = 0;
    bool ended = false;
};
