/*
 * Turns GLSL text into one linked program and remembers where its uniforms are. Build compiles the
 * vertex stage, then the fragment stage, links them, and swaps the new program in after the link
 * succeeds, so a failed rebuild leaves the previous program and its cached locations in place.
 * ComposeShader works apart from that path and prepares the source strings that Build takes.
 */
#include "engine/render/GlShader.h"

#include <sstream>
#include <vector>

namespace engine {

namespace {

std::string NumberedSource(const std::string& source) {
  std::istringstream in(source);
  std::ostringstream out;
  std::string line;
  int number = 1;
  while (std::getline(in, line)) out << number++ << ": " << line << '\n';
  return out.str();
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string_view name, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero and is 0 when there is no log; keeping at
  // least one zeroed byte makes log.data() a valid C string either way.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  if (error) {
    *error = std::string("GlShader '") + std::string(name) +
             "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile:\n" + log.data() +
             "\n" + NumberedSource(source);
  }
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string ComposeShader(GlslDialect dialect, ShaderStage stage, std::initializer_list<std::string_view> chunks) {
  std::string source;
  if (dialect == GlslDialect::GlslEs300) {
    source = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  } else {
    source = "#version 330 core\n";
  }
  // The define has to follow the version line, which GLSL requires to come first.
  source += stage == ShaderStage::Vertex ? "#define VERTEX_SHADER 1\n" : "#define FRAGMENT_SHADER 1\n";
  for (std::string_view chunk : chunks) source += chunk;
  return source;
}

GlslDialect CurrentGlslDialect() { return epoxy_is_desktop_gl() ? GlslDialect::Glsl330Core : GlslDialect::GlslEs300; }

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(std::string_view name, const std::string& vertexSource, const std::string& fragmentSource,
                     std::string* error) {
  name_ = std::string(name);
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return false;
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps attached shaders alive, so deleting them here just marks them to go along
  // with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = "GlShader '" + name_ + "': the program does not link:\n" + log.data();
    glDeleteProgram(program);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = program;
  // Locations belong to one linked program, so those of the replaced one must go.
  locations_.clear();
  const GLuint block = glGetUniformBlockIndex(program_, "Frame");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(program_, block, 0);
  return true;
}

GLint GlShader::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_, uniform);
  // A result of -1 is stored too, so a missing uniform asks the driver once per build.
  locations_.emplace(uniform, location);
  return location;
}

}  // namespace engine
