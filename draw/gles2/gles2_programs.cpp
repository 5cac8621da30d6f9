// The shader programs of the OpenGL ES 2.0 drawing driver (GLSL ES 1.00).
#include "draw/gles2/gles2_programs.h"

#include <GLES2/gl2.h>
#include <string>

#include "base/error.h"

namespace engine {
namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
  gl_PointSize = 1.0;
  v_texcoord = a_texcoord;
  v_color = a_color;
}
)";

constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_texcoord;
varying vec4 v_color;
uniform sampler2D u_texture;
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

ES2Program MakeES2Program(bool textured, bool alphaTest) {
  std::string defines;
  if (textured) defines += "#define TEXTURED\n";
  if (alphaTest) defines += "#define ALPHA_TEST\n";
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines + kFragmentShader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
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
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
  return result;
}

}  // namespace engine
