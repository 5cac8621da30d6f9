// The drawing state, the primitives and text in the current font.
#include <tuple>
#include <vector>

#include "draw/flat2d.h"
#include "draw/font.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

namespace {

// DrawPoly(xy): a table of x and y in turn, at least three corners.
int DrawPolyOfTable(lua_State* L) {
  // Raises a Lua error unless the first argument is a table, so nothing below runs for any other
  // type.
  luaL_checktype(L, 1, LUA_TTABLE);
  // The count is the table's length as lua_objlen gives it, and it counts numbers, not corners: a
  // triangle gives 6.
  const int count = static_cast<int>(lua_objlen(L, 1));
  // Six or more numbers and an even count: {0,0, 10,0, 5,8} passes with count 6, while 5 or 7
  // numbers raise an argument error here.
  luaL_argcheck(L, count >= 6 && count % 2 == 0, 1, "x and y of at least three corners expected");
  std::vector<float> xy(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Lua tables start at 1, so slot i of xy comes from index i + 1; rawgeti reads it without
    // metamethods.
    lua_rawgeti(L, 1, i + 1);
    // lua_isnumber also accepts a string that converts to a number, so such an element passes and
    // is read as that number.
    if (!lua_isnumber(L, -1))
      luaL_argerror(L, 1, lua_pushfstring(L, "number expected at [%d]", i + 1));
    xy[static_cast<size_t>(i)] = static_cast<float>(lua_tonumber(L, -1));
    // Popping each element leaves the stack at its starting height when the loop ends.
    lua_pop(L, 1);
  }
  // Every value is checked and copied into xy before this point, so an argument error is raised
  // before any drawing starts; the lambda's 0 is the number of Lua results.
  return lua_binding::Guarded(L, [&] {
    DrawPoly(xy.data(), count);
    return 0;
  });
}

// GetClsColor fills out-parameters; the tuple gives them back in red, green, blue order, each 0
// unless the getter writes it.
std::tuple<int, int, int> ClsColor() {
  int r = 0, g = 0, b = 0;
  GetClsColor(&r, &g, &b);
  return {r, g, b};
}

std::tuple<int, int, int> Color() {
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  return {r, g, b};
}

// The four values go back in x, y, width, height order, the order of SetViewport's parameters.
std::tuple<int, int, int, int> Viewport() {
  int x = 0, y = 0, w = 0, h = 0;
  GetViewport(&x, &y, &w, &h);
  return {x, y, w, h};
}

std::tuple<float, float> Origin() {
  float x = 0, y = 0;
  GetOrigin(&x, &y);
  return {x, y};
}

std::tuple<float, float> Handle() {
  float x = 0, y = 0;
  GetHandle(&x, &y);
  return {x, y};
}

std::tuple<float, float> Scale() {
  float x = 0, y = 0;
  GetScale(&x, &y);
  return {x, y};
}

// Plain functions with exactly these parameters, bound below under the Lua names DrawText and
// TextWidth.
int DrawUtf8Text(std::string_view text, float x, float y) { return DrawText(text, x, y); }
int Utf8TextWidth(std::string_view text) { return TextWidth(text); }

}  // namespace

// The calls add entries in the order the generated reference and annotations list them, since
// those documents walk the registry in its own order.
void RegisterDrawingBindings(TTypeRegistry& registry) {
  AddProcedure<&SetClsColor>(registry, "SetClsColor", "red, green, blue",
                             "The colour Cls clears to, 0-255 a channel.");
  AddFunction<&ClsColor>(registry, "GetClsColor", "", "The clear colour's red, green and blue.");
  AddProcedure<&Cls>(registry, "Cls", "", "Clears the viewport to the clear colour.");
  AddProcedure<&SetColor>(registry, "SetColor", "red, green, blue",
                          "The drawing colour, 0-255 a channel.");
  AddFunction<&Color>(registry, "GetColor", "", "The drawing colour's red, green and blue.");
  AddProcedure<&SetAlpha>(registry, "SetAlpha", "alpha", "The drawing alpha, 0 to 1.");
  AddFunction<&GetAlpha>(registry, "GetAlpha", "", "The drawing alpha.");
  AddProcedure<&SetBlend>(
      registry, "SetBlend", "mode",
      "The blend mode (BlendAlphaTest, BlendOpaque, BlendAlpha, BlendAdditive, BlendMultiply).");
  AddFunction<&GetBlend>(registry, "GetBlend", "", "The blend mode.");
  AddProcedure<&SetLineWidth>(registry, "SetLineWidth", "width", "The width of lines in pixels.");
  AddFunction<&GetLineWidth>(registry, "GetLineWidth", "", "The width of lines.");
  AddProcedure<&SetViewport>(registry, "SetViewport", "x, y, width, height",
                             "Clips drawing to a rectangle.");
  AddFunction<&Viewport>(registry, "GetViewport", "", "The viewport's x, y, width and height.");
  AddProcedure<&SetOrigin>(registry, "SetOrigin", "x, y", "Added to every position drawn at.");
  AddFunction<&Origin>(registry, "GetOrigin", "", "The origin's x and y.");
  AddProcedure<&SetHandle>(registry, "SetHandle", "x, y",
                           "The point of a shape that is placed at its position.");
  AddFunction<&Handle>(registry, "GetHandle", "", "The handle's x and y.");
  AddProcedure<&SetRotation>(registry, "SetRotation", "degrees",
                             "The rotation of what is drawn, in degrees.");
  AddFunction<&GetRotation>(registry, "GetRotation", "", "The rotation in degrees.");
  AddProcedure<&SetScale>(registry, "SetScale", "sx, sy", "The scale of what is drawn.");
  AddFunction<&Scale>(registry, "GetScale", "", "The scale's x and y.");
  AddProcedure<&SetRotationScale>(registry, "SetRotationScale", "degrees, sx, sy",
                                  "The rotation and scale at once.");
  AddProcedure<&SetVirtualResolution>(registry, "SetVirtualResolution", "width, height",
                                      "Draws in a space of this size, stretched over the display.");
  AddProcedure<&Plot>(registry, "Plot", "x, y", "Draws a point.");
  // drawLastPixel=1 is the reference's name=value form: the argument may be left out and then
  // takes 1.
  AddProcedure<&DrawLine>(registry, "DrawLine", "x0, y0, x1, y1, drawLastPixel=1", "Draws a line.");
  AddProcedure<&DrawRect>(registry, "DrawRect", "x, y, width, height", "Draws a filled rectangle.");
  AddProcedure<&DrawOval>(registry, "DrawOval", "x, y, width, height",
                          "Draws a filled oval in a rectangle.");
  // Bound raw to DrawPolyOfTable because its one argument is a table; the parameter text carries
  // that type, and the empty list means no results.
  registry.AddFunction(RawFunction(
      "DrawPoly", "xy: number[]", {},
      "Draws a filled convex polygon: xy holds x and y of each corner in turn.", DrawPolyOfTable));
  // Each tuple holds the Lua name, the enum value and the end of its description; the names match
  // those listed in SetBlend's description.
  for (const auto& [name, value, what] :
       {std::tuple{"BlendAlphaTest", BlendAlphaTest,
                   "draws pixels of alpha 0.5 and more, unblended"},
        {"BlendOpaque", BlendOpaque, "replaces"},
        {"BlendAlpha", BlendAlpha, "mixes by alpha"},
        {"BlendAdditive", BlendAdditive, "adds colour times alpha"},
        {"BlendMultiply", BlendMultiply, "multiplies what is there by the colour"}}) {
    // Constants are held as doubles, so the enum value is cast; the description becomes, for
    // BlendOpaque, "A blend mode: replaces.".
    registry.AddConstant(
        {name, static_cast<double>(value), std::string("A blend mode: ") + what + "."});
  }

  AddProcedure<&DrawUtf8Text>(
      registry, "DrawText", "text, x, y",
      "Draws UTF-8 text in the current font, its top-left corner at (x, y).");
  AddFunction<&Utf8TextWidth>(registry, "TextWidth", "text",
                              "The width of text in the current font.");
  AddFunction<&TextHeight>(registry, "TextHeight", "", "The height of a line in the current font.");
}

}  // namespace engine
