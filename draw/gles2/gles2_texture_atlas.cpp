// The OpenGL ES 2.0 driver's shared textures (see gles2_texture_atlas.h):
// pages filled shelf by shelf, each page deleted (through the driver's
// deferred deletions) when the last picture in it is gone.
#include "draw/gles2/gles2_texture_atlas.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <vector>

#include "display/graphics.h"
#include "draw/gles2/gles2_flat2d_driver.h"
#include "draw/gles2/gles2_image_frame.h"

namespace engine {

// A row of cells of about one height, filled from the left.
struct ES2AtlasShelf {
  int y = 0, height = 0, x = 0;
};

class ES2AtlasPage {
public:
  ES2AtlasPage(unsigned texture, int size, int seq) : texture_(texture), size_(size), seq_(seq) {}
  ~ES2AtlasPage() { QueueES2TextureDeletion(texture_, seq_); }
  ES2AtlasPage(const ES2AtlasPage&) = delete;
  ES2AtlasPage& operator=(const ES2AtlasPage&) = delete;

  unsigned Texture() const { return texture_; }
  int Size() const { return size_; }

  // The top-left corner of a free w x h cell, or false when the page is full.
  bool Take(int w, int h, int* x, int* y) {
    for (ES2AtlasShelf& shelf : shelves_) {
      // A shelf much taller than the cell would waste the rest of its height.
      if (shelf.height >= h && shelf.height <= h + h / 2 + 2 && shelf.x + w <= size_) {
        *x = shelf.x;
        *y = shelf.y;
        shelf.x += w;
        return true;
      }
    }
    if (top_ + h > size_ || w > size_) return false;
    shelves_.push_back({top_, h, w});
    *x = 0;
    *y = top_;
    top_ += h;
    return true;
  }

private:
  unsigned texture_;
  int size_, seq_;
  std::vector<ES2AtlasShelf> shelves_;
  int top_ = 0;  // below the last shelf
};

namespace {

constexpr int kPageSize = 1024;   // or the largest texture, when that is smaller
constexpr int kLargestShare = 4;  // a picture takes at most 1/4 of a page's side

struct AtlasModule {
  int seq = 0;  // the graphics sequence the pages belong to
  std::vector<std::weak_ptr<ES2AtlasPage>> pages;
};

AtlasModule& Atlas() {
  static auto* module = new AtlasModule();  // never destroyed, as the frames' deletions
  return *module;
}

int PageSize() {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  return std::min(kPageSize, static_cast<int>(largest));
}

// The picture with its edge texels repeated once around it.
PixmapRef WithEdges(const PixmapRef& p) {
  const int w = p->width, h = p->height;
  PixmapRef cell = TPixmap::Create(w + 2, h + 2, PixelFormatRGBA8888, 4);
  if (!cell) return nullptr;
  for (int y = 0; y < h + 2; ++y) {
    const uint8_t* from = p->pixels + static_cast<size_t>(std::clamp(y - 1, 0, h - 1)) * p->pitch;
    uint8_t* to = cell->pixels + static_cast<size_t>(y) * cell->pitch;
    for (int x = 0; x < w + 2; ++x) {
      const uint8_t* texel = from + static_cast<size_t>(std::clamp(x - 1, 0, w - 1)) * 4;
      std::copy(texel, texel + 4, to + static_cast<size_t>(x) * 4);
    }
  }
  return cell;
}

}  // namespace

ES2AtlasPlace PlaceInES2Atlas(const PixmapRef& picture) {
  if (!picture || picture->format != PixelFormatRGBA8888 || picture->width <= 0 ||
      picture->height <= 0)
    return {};
  AtlasModule& atlas = Atlas();
  if (atlas.seq != GraphicsSeq()) {  // the pages of another context died with it
    atlas.pages.clear();
    atlas.seq = GraphicsSeq();
  }
  const int size = PageSize();
  const int w = picture->width + 2, h = picture->height + 2;
  if (w > size / kLargestShare || h > size / kLargestShare) return {};

  std::shared_ptr<ES2AtlasPage> page;
  int x = 0, y = 0;
  std::erase_if(atlas.pages, [](const std::weak_ptr<ES2AtlasPage>& p) { return p.expired(); });
  for (const auto& weak : atlas.pages) {
    auto candidate = weak.lock();
    if (candidate && candidate->Size() == size && candidate->Take(w, h, &x, &y)) {
      page = candidate;
      break;
    }
  }
  if (!page) {
    page = std::make_shared<ES2AtlasPage>(AllocateES2Texture(size, size, 0), size, GraphicsSeq());
    if (!page->Take(w, h, &x, &y)) return {};
    atlas.pages.push_back(page);
  }
  const PixmapRef cell = WithEdges(picture);
  if (!cell) return {};
  BindES2Texture(page->Texture());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, cell->pixels);
  return {page, page->Texture(), size, x + 1, y + 1};
}

int ES2AtlasPages() {
  int live = 0;
  for (const auto& weak : Atlas().pages) live += weak.expired() ? 0 : 1;
  return live;
}

void ResetES2AtlasForTests() { Atlas() = AtlasModule(); }

}  // namespace engine
