// The developer panel ("我是作弊器呀"), reached only in development builds: plays any story
// event or animation by number, sets gold, power and stars, opens every level of a chapter,
// and runs the two checks of the script checker, whose results go to the log. "退出" leaves
// for the world map. Entries 0 to 5 ask for a number in a pop-up that blocks the panel below.
#pragma once

#include <string>

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/EditBox.h"
#include "engine/EditBoxDelegate.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Variant.h"

class BackGroundScene : public ParentLayer, public GameObject, public rv::EditBoxDelegate {
public:
    // The entries; an entry's index is its menu item's tag and the tag of its confirm button.
    enum Entry {
        kEvent = 0,            // "事件": plays story event N
        kMovie = 1,            // "动画": plays animation N
        kGold = 2,             // "金币"
        kPower = 3,            // "体力"
        kStars = 4,            // "星星"
        kOpenChapter = 5,      // "开启章节": opens every level of chapter N (1 to 11)
        kCheckEvents = 6,      // "事件检测": testDocuments::testEvent(), no pop-up
        kCheckHideAndSeek = 7  // "找东西资源检测": testDocuments::testHideAndSeekPlist(), no pop-up
    };
    static constexpr int kPopLayerTag = 101;
    static constexpr int kPanelTag = 102;
    static constexpr int kHighestChapter = 11;

    // A scene holding one panel.
    static rv::Ptr<rv::Scene> createScene();
    static rv::Ptr<BackGroundScene> create();
    // The title, the eight entries and "退出"; loads the shared button sheet, since the panel
    // may be the first screen of a run.
    bool init() override;
    ~BackGroundScene() override;

    // The entries' callback: the two checks run at once, the others open their pop-up.
    void btnStartChangeClicked(rv::Ref* sender);
    // Shows the pop-up of entry `index` (0 to 5; others are logged): caption, number box,
    // cancel and confirm.
    void showChangeAttributeLayer(int index);
    // The layer under the pop-up (tag 101): it claims every touch, so nothing below reacts.
    rv::Ptr<rv::Layer> createPopLayer();
    // The confirm button's callback (its tag is the entry): acts on the number typed, saves the
    // profile and closes the pop-up. A chapter outside 1 to 11, or one without levels in the
    // data, changes nothing and leaves the pop-up open.
    void btnSureToChangeClicked(rv::Ref* sender);

    // Editing begins on an empty box; Return is logged; the rest does nothing.
    void editBoxEditingDidBegin(rv::EditBox* editBox) override;
    void editBoxEditingDidEnd(rv::EditBox* editBox) override;
    void editBoxTextChanged(rv::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(rv::EditBox* editBox) override;

    // The number box of the open pop-up, or null.
    rv::EditBox* getEditBox() const { return editBox; }
    // The number a box's text stands for: its leading decimal integer (clamped to int), 0 when
    // it starts with none ("abc").
    static int readNumber(const std::string& text);

    std::string getClassName() const override { return "BackGroundScene"; }

private:
    BackGroundScene() = default;

    void closePopLayer();
    // Opens every locked level of `chapter`, creating its records first when it has none.
    // False (logged) when there is no such chapter to open.
    bool openChapter(int chapter);

    rv::VariantList entryNames;
    rv::EditBox* editBox = nullptr;  // a child of the pop-up
};
