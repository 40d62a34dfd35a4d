// An off-screen RGBA picture that nodes are drawn into: one point is one pixel, with the origin
// at its lower-left corner. Drawing goes through the running view's renderer into a render
// target; when a drawing ends the pixels are read back into an ordinary picture (getTexture),
// so that sprites can show it, cut pieces out of it, grey it or save it, and it outlives the
// renderer that drew it.
//
// Row order: like every texture, getTexture() keeps its rows top first, so a texture rectangle
// (origin top left) cuts out the part the way up it was drawn: no flip is needed. The upper-left
// quarter of a 200 × 100 picture is the rectangle (0, 0, 100, 50); textureRectFor turns a
// rectangle in the picture's points (origin lower left, y up) into that form.
//
// Blending keeps straight alpha: half-transparent drawing over clear pixels comes out with its
// colour darkened by its alpha; opaque drawing is exact.
#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace rv {

class RenderTexture : public Ref {
public:
    // A transparent picture of `width` × `height` pixels; null (and a log line) when the size is
    // not positive or there is no renderer to draw with (no view, or a view that cannot draw).
    static Ptr<RenderTexture> create(int width, int height);
    bool init(int width, int height);

    // Starts drawing into the picture, which is cleared to `clear` first. False (and a log line)
    // when already drawing or when the renderer cannot draw into it.
    bool begin(const Color4B& clear = Color4B(0, 0, 0, 0));
    // Draws `node` and its children with the node's own position, anchor, scale and rotation
    // taken relative to the picture's lower-left corner (as if the picture were its parent).
    // Between begin() and end() it adds to the drawing; otherwise it clears the picture, draws
    // and ends at once.
    void renderNode(Node* node);
    // Ends the drawing and makes getTexture() from what was drawn. Does nothing when not drawing.
    void end();
    bool isDrawing() const { return drawing_ != nullptr; }

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The picture the last end() made (transparent before the first drawing). Each end() makes a
    // new texture; sprites made from an earlier one keep showing the earlier picture.
    Texture2D* getTexture() const { return texture_.get(); }
    // A sprite (anchor the centre) showing the latest picture; the same sprite follows each end().
    Sprite* getSprite();
    // The texture rectangle (pixels, origin top left) of `rect` given in the picture's points.
    Rect textureRectFor(const Rect& rect) const;

    // Writes the latest picture as a PNG with alpha named `name` in the writable directory.
    // False and a log line when it cannot be written.
    bool saveToFile(const std::string& name) const;

private:
    RenderTexture() = default;
    bool makeTarget(Renderer& renderer);

    int width_ = 0, height_ = 0;
    Ptr<Texture2D> target_;   // the GPU picture drawn into, of the renderer that made it
    Ptr<Texture2D> texture_;  // the pixels read back from it
    Ptr<Sprite> sprite_;
    Renderer* drawing_ = nullptr;  // the renderer drawing into target_, between begin and end
};

}  // namespace rv
