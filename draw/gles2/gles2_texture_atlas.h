// Shared textures for the OpenGL ES 2.0 driver: small pictures whose images
// allow it (ImageFlagSharedTexture, unfiltered, no mipmaps; the fonts' glyphs)
// are packed side by side into a few large textures, so that drawing many of
// them in turn (a line of text) stays one batch.
//
// Each picture sits in a page with its edge texels repeated once all around
// it, which is what sampling up to one texel beyond its edges gives in a
// texture of its own (clamped to the edge, or the repeated last column and row
// of a padded texture): drawn from anywhere in its own rectangle, a picture
// in a page shows the same texels as in a texture of its own.
#pragma once

#include <memory>

#include "draw/pixmap.h"

namespace engine {

class ES2AtlasPage;

// Where a picture went.
struct ES2AtlasPlace {
  std::shared_ptr<ES2AtlasPage> page;  // keeps the page's texture while the picture needs it
  unsigned texture = 0;                // the page's texture name
  int size = 0;                        // the page's width and height in texels
  int x = 0, y = 0;                    // the picture's top-left texel in the page
};

// Puts a picture (RGBA8888) into a page of the current graphics sequence and
// uploads its texels. No page when the picture is too large to share one;
// the caller then gives it a texture of its own.
ES2AtlasPlace PlaceInES2Atlas(const PixmapRef& picture);

// The pages that hold pictures now (tests).
int ES2AtlasPages();
// Forgets the pages (tests).
void ResetES2AtlasForTests();

}  // namespace engine
