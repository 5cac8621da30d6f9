// Texture frames for the OpenGL ES 2.0 drawing driver: TGLES2ImageFrame (a
// picture held as a texture of its own or in a shared one, drawn as two
// triangles of the batch), texture sizing, allocation and upload, and the
// driver's pixmap transfer to and from the back buffer.
#pragma once

#include <memory>

#include "draw/gles2/gles2_texture_atlas.h"
#include "draw/image.h"
#include "draw/pixmap.h"

namespace engine {

class TGLES2ImageFrame : public TImageFrame {
public:
  float u0 = 0, v0 = 0;          // texture coordinate of the picture's top-left
  float u1 = 0, v1 = 0;          // ... and of its bottom-right
  float uscale = 0, vscale = 0;  // 1 / texture width, 1 / texture height
  int name = 0;                  // texture name
  int seq = 0;                   // GraphicsSeq at construction; 0 once released

  // A picture in a shared texture (gles2_texture_atlas.h): `page` holds it,
  // (ox, oy) is its top-left texel there, and a source region beyond the
  // picture (which would show its neighbours) is drawn from a texture of its
  // own, made from `source` when first needed.
  std::shared_ptr<ES2AtlasPage> page;
  float ox = 0, oy = 0;
  int pictureWidth = 0, pictureHeight = 0;
  PixmapRef source;  // the texture's texels as a texture of its own would hold them
  int ownName = 0;
  int ownWidth = 0, ownHeight = 0;  // the size of that texture
  int flags = 0;

  TGLES2ImageFrame();
  // Queues the texture name for deletion at the next allocation.
  ~TGLES2ImageFrame() override;

  // Adds the source rectangle (sx, sy, sw, sh), in pixels of the picture,
  // drawn onto the quad (x0, y0)-(x1, y1) placed through the driver transform
  // and translated by (tx, ty), to the batch.
  int Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy, float sw,
           float sh) override;
};

// Rounds w and h up to powers of two, then halves both until the context's
// largest texture size holds them.
void FitES2TextureSize(int* w, int* h);
// The driver's pixmap operations.
ImageFrameRef CreateES2ImageFrame(const PixmapRef& pixmap, int flags);
PixmapRef ES2GrabPixmap(int x, int y, int width, int height);
int ES2DrawPixmap(const PixmapRef& pixmap, int x, int y);

// Makes and binds a texture of w x h (with its mipmap levels when flags has
// ImageFlagMipmap), deleting the names queued in this graphics sequence first.
unsigned AllocateES2Texture(int w, int h, int flags);
// Queues a texture name of graphics sequence `seq` for deletion at the next
// allocation.
void QueueES2TextureDeletion(unsigned name, int seq);

// The names waiting in the deferred-deletion list (tests).
int QueuedES2TextureDeletions();
// Empties the deferred-deletion list (tests).
void ResetGLES2ImageFramesForTests();

}  // namespace engine
