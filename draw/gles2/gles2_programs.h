// The shader programs of the OpenGL ES 2.0 drawing driver: one vertex shader
// (the resolution's projection, the vertex colour and texture coordinate) and
// a fragment shader in four variants, untextured or textured (the texel times
// the colour, as fixed-function modulation does), each with or without the
// alpha test of BlendAlphaTest (fragments with alpha below 0.5 are dropped).
#pragma once

namespace engine {

// Attribute locations, the same in every program.
enum ES2Attribute : unsigned { kES2Position = 0, kES2TexCoord = 1, kES2Color = 2 };

struct ES2Program {
  unsigned name = 0;
  int projection = -1;         // the mat4 uniform's location
  int projectionVersion = -1;  // which projection it holds
};

// Compiles and links one variant on the current context. Raises a
// RuntimeError with OpenGL's log when the context refuses it.
ES2Program MakeES2Program(bool textured, bool alphaTest);

}  // namespace engine
