// Pixmaps (blocks of pixels) and images (pixmaps made ready to draw).
#include <cstdint>

#include "draw/image.h"
#include "draw/pixmap.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

namespace {

PixmapRef CreatePixmap(int width, int height, int format) {
  return TPixmap::Create(width, height, format);
}
// Colours as 0xAARRGGBB: whole numbers from 0 up in Lua.
uint32_t ReadPixel(const PixmapRef& p, int x, int y) {
  // The pixel is read as int and reinterpreted as uint32_t, so an alpha above 0x7F still gives Lua
  // a positive number. Opaque white 0xFFFFFFFF comes back as 4294967295, not -1.
  return static_cast<uint32_t>(p->ReadPixel(x, y));
}
void WritePixel(const PixmapRef& p, int x, int y, uint32_t argb) {
  // The reverse conversion: a uint32_t colour from Lua is reinterpreted as the int that WritePixel
  // takes.
  p->WritePixel(x, y, static_cast<int>(argb));
}
// ClearPixels uses the same uint32_t-to-int reinterpretation as WritePixel.
void ClearPixels(const PixmapRef& p, uint32_t argb) { p->ClearPixels(static_cast<int>(argb)); }
void Paste(const PixmapRef& p, const PixmapRef& source, int x, int y) { p->Paste(source, x, y); }

// One getter per integer field, chosen by pointer-to-member, so width, height and format share
// this body. It checks that argument 1 is a pixmap object and pushes the field as one integer
// result.
template <int TPixmap::*Field>
int PixmapField(lua_State* L) {
  const ObjectRef& object = CheckObject(L, 1, lua_binding::TypeFor<TPixmap>(L), false);
  // The object reference is of the base type, so it is cast to TPixmap before the member pointer
  // is applied.
  lua_pushinteger(L, static_cast<const TPixmap&>(*object).*Field);
  return 1;
}

}  // namespace

void RegisterPixmapBindings(TTypeRegistry& registry) {
  // The pixel format constants come first, so their names exist before Create's default,
  // PixelFormatRGBA8888, is described.
  for (const auto& [name, value] : {std::pair{"PixelFormatI8", PixelFormatI8},
                                    {"PixelFormatA8", PixelFormatA8},
                                    {"PixelFormatBGR888", PixelFormatBGR888},
                                    {"PixelFormatRGB888", PixelFormatRGB888},
                                    {"PixelFormatBGRA8888", PixelFormatBGRA8888},
                                    {"PixelFormatRGBA8888", PixelFormatRGBA8888}}) {
    registry.AddConstant({name, static_cast<double>(value), "A pixel format."});
  }
  TLuaType& pixmap = AddType<TPixmap, TObject>(
      registry, "pixmap", "TPixmap", "A block of pixels in memory, in one of six formats.");
  // Create is registered on the pixmap type itself rather than as a free function, and its format
  // defaults to RGBA8888.
  AddTypeFunction<&CreatePixmap>(registry, pixmap, "Create",
                                 "width, height, format=PixelFormatRGBA8888",
                                 "A new pixmap in one of the pixel formats.");
  AddMethod<&ReadPixel>(registry, pixmap, "ReadPixel", "x, y",
                        "The pixel at (x, y) as 0xAARRGGBB.");
  AddMethod<&WritePixel>(registry, pixmap, "WritePixel", "x, y, argb",
                         "Sets the pixel at (x, y) from 0xAARRGGBB.");
  AddMethod<&ClearPixels>(registry, pixmap, "ClearPixels", "argb",
                          "Sets every pixel from 0xAARRGGBB.");
  // Window shares pixels with its source, so writing to one shows in the other. Copy and Convert
  // give pixmaps with their own pixels.
  AddMethod<&TPixmap::Window>(registry, pixmap, "Window", "x, y, width, height",
                              "A pixmap sharing a rectangle of this one's pixels.");
  AddMethod<&TPixmap::Copy>(registry, pixmap, "Copy", "", "A pixmap with a copy of the pixels.");
  AddMethod<&Paste>(registry, pixmap, "Paste", "source, x, y",
                    "Copies another pixmap's pixels in at (x, y).");
  AddMethod<&TPixmap::Convert>(registry, pixmap, "Convert", "format", "A copy in another format.");
  // Each property records a name, a type string, a description and its getter. TypeInfo reports
  // the type string for each of them.
  pixmap.properties.push_back(
      {"width", "integer", "The width in pixels.", &PixmapField<&TPixmap::width>});
  pixmap.properties.push_back(
      {"height", "integer", "The height in pixels.", &PixmapField<&TPixmap::height>});
  pixmap.properties.push_back(
      {"format", "integer", "The pixel format.", &PixmapField<&TPixmap::format>});
  // GrabPixmap and DrawPixmap move pixels between pixmaps and the back buffer. DrawPixmap ignores
  // handles and the drawing state, while DrawImage uses them.
  AddFunction<&GrabPixmap>(registry, "GrabPixmap", "x, y, width, height",
                           "A rectangle of the back buffer as a pixmap.");
  AddProcedure<&DrawPixmap>(registry, "DrawPixmap", "pixmap, x, y",
                            "Writes a pixmap into the back buffer, untransformed.");

  TLuaType& image = AddType<TImage, TObject>(
      registry, "image", "TImage", "A pixmap made ready to draw, with frames, a handle and flags.");
  (void)image;
  AddFunction<&CreateImage>(registry, "CreateImage", "width, height, frames=1, flags=-1",
                            "A new blank image.");
  AddProcedure<&GrabImage>(registry, "GrabImage", "image, x, y, frame=0",
                           "Copies the back buffer at (x, y) into a frame.");
  AddProcedure<&DrawImage>(registry, "DrawImage", "image, x, y, frame=0",
                           "Draws a frame with its handle at (x, y), with the drawing state.");
  AddProcedure<&DrawImageStretched>(registry, "DrawImageStretched",
                                    "image, x, y, width, height, frame=0",
                                    "Draws a frame stretched over a rectangle.");
  // The source rectangle sx, sy, sw, sh of a frame is drawn over x, y, width, height. The handle
  // hx, hy defaults to 0.
  AddProcedure<&DrawImageRegion>(registry, "DrawImageRegion",
                                 "image, x, y, width, height, sx, sy, sw, sh, hx=0, hy=0, frame=0",
                                 "Draws a rectangle of a frame stretched over another.");
  AddProcedure<&DrawImageTiled>(registry, "DrawImageTiled", "image, x, y, frame=0",
                                "Fills the viewport with copies of a frame, lined up with (x, y).");
  AddProcedure<&SetImageHandle>(registry, "SetImageHandle", "image, x, y", "The image's handle.");
  AddProcedure<&CenterImageHandle>(registry, "CenterImageHandle", "image",
                                   "Puts the image's handle at its centre.");
  AddProcedure<&SetAutoCenterHandle>(registry, "SetAutoCenterHandle", "on",
                                     "Whether new images get their handle at their centre.");
  // The flags set here are what -1 stands for in CreateImage, LoadImage and LoadAnimImage.
  AddProcedure<&SetDefaultImageFlags>(registry, "SetDefaultImageFlags", "flags",
                                      "The flags that -1 stands for.");
  AddFunction<&GetDefaultImageFlags>(registry, "GetDefaultImageFlags", "",
                                     "The flags that -1 stands for.");
  AddProcedure<&SetMaskColor>(registry, "SetMaskColor", "red, green, blue",
                              "The colour that ImageFlagMask makes transparent.");
  AddFunction<&ImageWidth>(registry, "ImageWidth", "image", "The image's width in pixels.");
  AddFunction<&ImageHeight>(registry, "ImageHeight", "image", "The image's height in pixels.");
  // LockImage and UnlockImage are used as a pair: changes to the locked frame's pixels are drawn
  // only after UnlockImage for the same frame.
  AddFunction<&LockImage>(registry, "LockImage", "image, frame=0, read=1, write=1",
                          "A frame's pixels, to change.");
  AddProcedure<&UnlockImage>(registry, "UnlockImage", "image, frame=0",
                             "Ends a lock: the frame's changes are drawn.");
  // Image flags are separate constants, combined and passed as an image's flags argument;
  // ImageFlagMask uses the colour set by SetMaskColor.
  for (const auto& [name, value] : {std::pair{"ImageFlagMask", ImageFlagMask},
                                    {"ImageFlagFilter", ImageFlagFilter},
                                    {"ImageFlagMipmap", ImageFlagMipmap},
                                    {"ImageFlagDynamic", ImageFlagDynamic},
                                    {"ImageFlagSharedTexture", ImageFlagSharedTexture}}) {
    registry.AddConstant({name, static_cast<double>(value), "An image flag."});
  }
}

}  // namespace engine
