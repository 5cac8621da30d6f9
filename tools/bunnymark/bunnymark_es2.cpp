// The sprite benchmark written by hand for OpenGL ES 2.0, as lean as such a
// program gets: the sprite and the font's glyphs in one texture, every quad
// of a frame (sprites, then the text) written into one array, sent with one
// buffer upload and drawn with one draw call over a fixed index buffer.
// It is the floor the other programs are measured against.
//
// Usage: bunnymark-es2 --count N [--seconds S] [--shot FILE]
#include <SDL.h>

#include <GLES2/gl2.h>
#include <cstdio>
#include <cstring>

#include "tools/bunnymark/workload.h"

namespace {

// One interleaved vertex: a position in window pixels, atlas texture coordinates and an RGBA tint,
// 20 bytes; the offsetof values in the glVertexAttribPointer calls depend on this field order.
struct Vertex {
  float x, y, u, v;
  uint8_t rgba[4];
};

// The sprite occupies the top left and the glyph strip starts at row kFontRow, so the copies below
// need kSpriteSize <= kFontRow, kFontRow + kGlyphHeight <= 64 and the strip's width <= 1024.
constexpr int kAtlasWidth = 1024, kAtlasHeight = 64;
constexpr int kFontRow = 32;  // the glyphs' top row in the texture

// Maps pixels to clip space with y pointing down, using divisors fixed at half of 800 x 600: (0,
// 0) becomes (-1, 1) at the top left, and (800, 600) becomes (1, -1).
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position.x / 400.0 - 1.0, 1.0 - a_position.y / 300.0, 0.0, 1.0);
  v_texcoord = a_texcoord;
  v_color = a_color;
}
)";

// Texel times vertex colour, so a sprite's tint scales its pixels and white leaves the glyphs as
// they are.
constexpr const char* kFragmentShader = R"(
precision highp float;
varying vec2 v_texcoord;
varying vec4 v_color;
uniform highp sampler2D u_texture;  // lowp by default, which rounds the tint apart
void main() { gl_FragColor = texture2D(u_texture, v_texcoord) * v_color; }
)";

// On a compile error this prints at most 511 characters of the log and ends the process; it never
// returns a failed shader.
GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "bunnymark-es2: %s\n", log);
    std::exit(1);
  }
  return shader;
}

// Corners go top left, top right, bottom right, bottom left; the index pattern b, b+1, b+2, b,
// b+2, b+3 splits the quad along the diagonal from corner 0 to corner 2.
void PutQuad(Vertex* v, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
             const uint8_t rgba[4]) {
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    v[i] = {xs[i], ys[i], us[i], vs[i], {rgba[0], rgba[1], rgba[2], rgba[3]}};
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bunnymark::Options options = bunnymark::ParseOptions(argc, argv, "bunnymark-es2");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bunnymark-es2: %s\n", SDL_GetError());
    return 1;
  }
  // Context attributes must be set before the window is created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window =
      SDL_CreateWindow("bunnymark-es2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       bunnymark::kWidth, bunnymark::kHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bunnymark-es2: %s\n", SDL_GetError());
    return 1;
  }
  // Interval 0 turns vsync off, so frames are not paced to the display.
  SDL_GL_SetSwapInterval(0);
  // Indices are 32-bit (GL_UNSIGNED_INT at the draw), which ES 2.0 allows only with this
  // extension; 16-bit indices would stop at 65536 vertices, 16384 quads.
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions || !std::strstr(extensions, "GL_OES_element_index_uint")) {
    std::fprintf(stderr, "bunnymark-es2: no 32-bit indices (GL_OES_element_index_uint)\n");
    return 1;
  }

  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
  // Attribute locations take effect at link time, so they are bound before glLinkProgram; 0, 1 and
  // 2 match the glVertexAttribPointer indices.
  glBindAttribLocation(program, 0, "a_position");
  glBindAttribLocation(program, 1, "a_texcoord");
  glBindAttribLocation(program, 2, "a_color");
  glLinkProgram(program);
  glUseProgram(program);

  // The atlas: the sprite at the top left, the glyphs in a row below it.
  std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasWidth) * kAtlasHeight * 4, 0);
  const std::vector<uint8_t> sprite = bunnymark::SpritePixels(),
                             glyphs = bunnymark::FontStripPixels();
  const int glyphsWidth = bunnymark::kGlyphCount * bunnymark::kGlyphWidth;
  for (int y = 0; y < bunnymark::kSpriteSize; ++y)
    std::memcpy(&atlas[static_cast<size_t>(y) * kAtlasWidth * 4],
                &sprite[static_cast<size_t>(y) * bunnymark::kSpriteSize * 4],
                bunnymark::kSpriteSize * 4);
  for (int y = 0; y < bunnymark::kGlyphHeight; ++y)
    std::memcpy(&atlas[static_cast<size_t>(kFontRow + y) * kAtlasWidth * 4],
                &glyphs[static_cast<size_t>(y) * glyphsWidth * 4],
                static_cast<size_t>(glyphsWidth) * 4);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // NEAREST minification needs no mipmaps, which keeps the single-level texture complete, and it
  // samples texels exactly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasWidth, kAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               atlas.data());
  // Unit 0 is the default active unit, the one the atlas is bound to.
  glUniform1i(glGetUniformLocation(program, "u_texture"), 0);

  std::vector<bunnymark::Sprite> sprites = bunnymark::MakeSprites(options.count);
  const std::string label = bunnymark::Label(options.count);
  // One quad per sprite plus one per label character; the count never changes, so the index buffer
  // is built and uploaded once. Quad 2, for example, gives b = 8 and indices 8, 9, 10, 8, 10, 11.
  const size_t quads = sprites.size() + label.size();
  std::vector<uint32_t> indices(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const uint32_t b = static_cast<uint32_t>(q * 4);
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::memcpy(&indices[q * 6], quad, sizeof quad);
  }
  GLuint buffers[2] = {};
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  // Bound before the attribute pointers so their offsets refer to this buffer; it stays bound for
  // each frame's upload.
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, rgba)));
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(bunnymark::kClearRed / 255.0f, bunnymark::kClearGreen / 255.0f,
               bunnymark::kClearBlue / 255.0f, 1);

  std::vector<Vertex> vertices(quads * 4);
  // su and sv are the sprite's extent in atlas coordinates, gu is one glyph's width, and gv0 and
  // gv1 are the glyph row's top and bottom.
  const float su = static_cast<float>(bunnymark::kSpriteSize) / kAtlasWidth;
  const float sv = static_cast<float>(bunnymark::kSpriteSize) / kAtlasHeight;
  const float gu = static_cast<float>(bunnymark::kGlyphWidth) / kAtlasWidth;
  const float gv0 = static_cast<float>(kFontRow) / kAtlasHeight;
  const float gv1 = static_cast<float>(kFontRow + bunnymark::kGlyphHeight) / kAtlasHeight;
  const uint8_t white[4] = {255, 255, 255, 255};
  bunnymark::Meter meter(options);
  // The total grows by exactly one draw call per frame.
  long long draws = 0;
  while (!meter.Done()) {
    SDL_Event event;
    // Events are drained but not acted on.
    while (SDL_PollEvent(&event)) {}
    glClear(GL_COLOR_BUFFER_BIT);
    // Sprites fill the first sprites.size() * 4 vertices and the label fills the rest, exactly
    // quads * 4 in all.
    Vertex* v = vertices.data();
    for (const bunnymark::Sprite& s : sprites) {
      const uint8_t tint[4] = {s.red, s.green, s.blue, 255};
      PutQuad(v, static_cast<float>(s.x), static_cast<float>(s.y), bunnymark::kSpriteSize,
              bunnymark::kSpriteSize, 0, 0, su, sv, tint);
      v += 4;
    }
    float x = bunnymark::kTextX;
    for (const char c : label) {
      // The glyph's index times one glyph's width; a character kFirstGlyph + 3 starts at 3 * gu.
      const float u0 = static_cast<float>(c - bunnymark::kFirstGlyph) * gu;
      PutQuad(v, x, bunnymark::kTextY, bunnymark::kGlyphWidth, bunnymark::kGlyphHeight, u0, gv0,
              u0 + gu, gv1, white);
      v += 4;
      x += bunnymark::kGlyphWidth;
    }
    // The whole array is re-sent every frame, replacing the last frame's contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++draws;
    // Read before the swap, since the back buffer's contents are undefined after it.
    if (meter.ShotFrame() && !options.shot.empty()) {
      std::vector<uint8_t> rgba(static_cast<size_t>(bunnymark::kWidth) * bunnymark::kHeight * 4);
      glReadPixels(0, 0, bunnymark::kWidth, bunnymark::kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
      bunnymark::WriteShot(options.shot, rgba.data(), bunnymark::kWidth, bunnymark::kHeight, true);
    }
    SDL_GL_SwapWindow(window);
    bunnymark::Step(sprites);
    meter.Frame(draws);
  }
  meter.Print("es2-by-hand");
  SDL_GL_DeleteContext(context);
  SDL_Quit();
  return 0;
}
