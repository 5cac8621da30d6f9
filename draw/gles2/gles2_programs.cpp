// The shader programs of the OpenGL ES 2.0 drawing driver (GLSL ES 1.00).
#include "draw/gles2/gles2_programs.h"

#include <GLES2/gl2.h>
#include <string>

#include "base/error.h"

namespace engine {
namespace {

// All three shadings share this source. The defines put in front of it select the POINTS branch,
// and without POINTS the u_viewport uniform is compiled out, so its location is looked up as -1.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texcoord;
varying vec4 v_color;
#ifdef POINTS
uniform vec2 u_viewport;
#endif
void main() {
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
#ifdef POINTS
  // OpenGL 1.1 lights the pixel a one-pixel point falls in, its window
  // position first snapped to 1/256 of a pixel; ES draws a point as a square
  // around it instead. So the point moves to the centre of that pixel, where
  // both agree.
  vec2 window = (gl_Position.xy + 1.0) * 0.5 * u_viewport;
  vec2 pixel = floor(floor(window * 256.0 + 0.5) / 256.0) + 0.5;
  gl_Position.xy = pixel / u_viewport * 2.0 - 1.0;
#endif
  gl_PointSize = 1.0;
  v_texcoord = a_texcoord;
  v_color = a_color;
}
)";

// Solid and Points leave TEXTURED undefined, so they output the vertex colour alone, and the
// sampler is then unused. Where the fragment stage lacks high precision, floats and the sampler
// both fall back to mediump together.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#define TEXEL_PRECISION highp
#else
precision mediump float;
#define TEXEL_PRECISION mediump
#endif
varying vec2 v_texcoord;
varying vec4 v_color;
// Samplers default to low precision, which may round the texel times the
// colour differently from full floats.
uniform TEXEL_PRECISION sampler2D u_texture;
void main() {
#ifdef TEXTURED
  vec4 c = texture2D(u_texture, v_texcoord) * v_color;
#else
  vec4 c = v_color;
#endif
#ifdef ALPHA_TEST
  if (c.a < 0.5) discard;
#endif
  gl_FragColor = c;
}
)";

// Returns the compiled shader name. On failure it deletes the shader before throwing, so only the
// log survives, cut to the 1023 characters the buffer holds.
GLuint Compile(GLenum kind, const std::string& source) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw RuntimeError(std::string("OpenGL ES shader failed to compile: ") + log);
  }
  return shader;
}

}  // namespace

ES2Program MakeES2Program(ES2Shading shading, bool alphaTest) {
  std::string defines;
  if (shading == ES2Shading::Textured) defines += "#define TEXTURED\n";
  if (shading == ES2Shading::Points) defines += "#define POINTS\n";
  if (alphaTest) defines += "#define ALPHA_TEST\n";
  // The same define lines go in front of both sources, so the vertex and fragment stages always
  // agree on the variant.
  const GLuint vertex = Compile(GL_VERTEX_SHADER, defines + kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines + kFragmentShader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // These bindings take effect only at link time, so they must come before glLinkProgram; this
  // keeps kES2Position, kES2TexCoord and kES2Color fixed across all six variants.
  glBindAttribLocation(program, kES2Position, "a_position");
  glBindAttribLocation(program, kES2TexCoord, "a_texcoord");
  glBindAttribLocation(program, kES2Color, "a_color");
  glLinkProgram(program);
  // The program keeps what it needs; the shaders go with it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw RuntimeError(std::string("OpenGL ES program failed to link: ") + log);
  }
  ES2Program result;
  result.name = program;
  result.projection = glGetUniformLocation(program, "u_projection");
  // This stays -1 for any variant other than Points, and OpenGL silently ignores uniform calls
  // made with location -1.
  result.viewport = glGetUniformLocation(program, "u_viewport");
  // The sampler is pointed at texture unit 0 once here, and the uniform keeps that value. As a
  // side effect, the new program is left in use on the context.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
  return result;
}

}  // namespace engine
