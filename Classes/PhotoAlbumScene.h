// The album of the story's full-screen pictures: a strip of thumbnails (locked ones greyed out
// and dead), a picture opened over a dark mask that can be panned and zoomed (1 to 1.33), and
// buttons that save it to the device's album through the host, or close it. Back goes to the map.
#pragma once

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Variant.h"

class Norvik_android;

class PhotoAlbumScene : public ParentLayer, public rv::ScrollViewDelegate {
public:
    // A scene holding a new album layer; null when the layer cannot be made.
    static rv::Ptr<rv::Scene> createScene();
    static rv::Ptr<PhotoAlbumScene> create();
    ~PhotoAlbumScene() override;

    // Reads "totalPhotoID.plist" (the pictures in display order) and builds the screen.
    bool init() override;
    // Background, banners, the thumbnail strip and the back button.
    void initUI();
    // A node holding the thumbnails' menu: one button per picture, 168 points apart.
    rv::Ptr<rv::Node> initContainerNode();

    // Opens the picture whose number is the thumbnail's tag; its buttons follow 0.5 s later.
    void photoItemClicked(rv::Ref* thumbnail);
    // The save, close and (hidden) share buttons of the opened picture, popping in.
    void showBigPhotoButton(float delay);
    // Writes the opened picture to "screenShot.png" and, a frame later, asks the host to save it.
    void btnSavePicCallBack(rv::Ref* sender);
    // The same, asking the host to share it. Its button is built but not shown.
    void btnSharePicCallBack(rv::Ref* sender);
    // Removes the mask with the picture and its buttons.
    void btnClosePicCallBack(rv::Ref* sender);

    // The opened picture's number (0 before any was opened).
    int getCurrentPhotoID() const { return currentPhotoID; }
    // The mask of the opened picture; null while none is open.
    rv::Layer* getBigPhotoMask() const { return bigPhotoMask.get(); }

    std::string getClassName() const override { return "PhotoAlbumScene"; }

private:
    PhotoAlbumScene() = default;
    // Writes the opened picture and hands its number to `hostCall` one frame later.
    void savePicture(void (Norvik_android::*hostCall)(int));

    GameObject gameObject;
    rv::VariantList totalPhotoIDVec;  // every album picture's number, left to right
    rv::Ptr<rv::Layer> bigPhotoMask;
    int currentPhotoID = 0;
};
