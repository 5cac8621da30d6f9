// Texture frames for the OpenGL drawing driver: TGLImageFrame (a picture held
// as an OpenGL texture), texture sizing, allocation and upload, the
// deferred-deletion list for texture names, and the OpenGL realisation of the
// driver's pixmap operations (CreateFrameFromPixmap, GrabPixmap, DrawPixmap).
//
// TGLFlat2DDriver forwards its CreateFrameFromPixmap, GrabPixmap and
// DrawPixmap to CreateGLImageFrame, GLGrabPixmap and GLDrawPixmap.
#pragma once

#include <memory>

#include "draw/image.h"
#include "draw/pixmap.h"

namespace engine {

class TGLImageFrame;
using GLImageFrameRef = std::shared_ptr<TGLImageFrame>;

class TGLImageFrame : public TImageFrame {
public:
  float u0 = 0, v0 = 0;          // texture coordinate of the picture's top-left
  float u1 = 0, v1 = 0;          // ... and of its bottom-right
  float uscale = 0, vscale = 0;  // 1 / texture width, 1 / texture height
  int name = 0;                  // OpenGL texture name
  int seq = 0;                   // GraphicsSeq at construction; 0 once released

  TGLImageFrame();
  // Queues the texture name for deletion (see QueueTextureDeletion).
  ~TGLImageFrame() override;

  // Draws the source rectangle (sx, sy, sw, sh), in pixels of the picture,
  // onto the quad (x0, y0)-(x1, y1) placed through the driver transform and
  // translated by (tx, ty).
  int Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy, float sw,
           float sh) override;

  // Uploads the pixmap as a new texture. Null for a null or empty pixmap.
  static GLImageFrameRef CreateFromPixmap(const PixmapRef& pixmap, int flags);
};

// Rounds w and h up to powers of two and shrinks them until OpenGL's proxy
// texture accepts them. Raises "Unable to calculate tex size" when even 1x1
// is refused.
void FitTextureSize(int* w, int* h);
// Makes and binds a texture of w x h (with its mipmap levels when flags has
// ImageFlagMipmap), first deleting the names queued in this graphics sequence.
unsigned AllocateTexture(int w, int h, int flags);
// Uploads p (RGBA8888) into the bound texture at level 0, and its resampled
// halvings into the further levels when flags has ImageFlagMipmap.
void UploadTextureLevels(const PixmapRef& p, int flags);
// Queues a texture name for deletion at the next AllocateTexture, unless it
// belongs to an older graphics sequence (its context is gone, and the name
// with it).
void QueueTextureDeletion(unsigned name, int seq);
// The names waiting in the deferred-deletion list (tests).
int QueuedTextureDeletions();

// The driver's pixmap operations over OpenGL.
ImageFrameRef CreateGLImageFrame(const PixmapRef& pixmap, int flags);
// Reads a rectangle of the back buffer (device pixels, y down) as an RGBA8888
// pixmap, top row first. Parts of the rectangle outside the display read as 0.
PixmapRef GLGrabPixmap(int x, int y, int width, int height);
// Copies a pixmap to the back buffer with its top-left at (x, y), opaque,
// with no transform; clipped to the display.
int GLDrawPixmap(const PixmapRef& pixmap, int x, int y);

// Empties the deferred-deletion list (tests).
void ResetGLImageFramesForTests();

}  // namespace engine
