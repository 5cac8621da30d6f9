// The shader programs of the OpenGL ES 2.0 drawing driver, in six variants:
// untextured shapes, textured shapes (the texel times the colour, as
// fixed-function modulation does) and points (each lights the one pixel that
// OpenGL 1.1 lights for it), each with or without the alpha test of
// BlendAlphaTest (fragments with alpha below 0.5 are dropped).
#pragma once

namespace engine {

// Attribute locations, the same in every program.
enum ES2Attribute : unsigned { kES2Position = 0, kES2TexCoord = 1, kES2Color = 2 };

enum class ES2Shading { Solid, Textured, Points };

struct ES2Program {
  unsigned name = 0;
  int projection = -1;         // the projection matrix's location
  int viewport = -1;           // the display size's location (points only)
  int projectionVersion = -1;  // which projection it holds
};

// Compiles and links one variant on the current context. Raises a
// RuntimeError with OpenGL's log when the context refuses it.
ES2Program MakeES2Program(ES2Shading shading, bool alphaTest);

}  // namespace engine
