#pragma once
// GlShader: compiles and links one GLSL program, with readable errors, and caches uniform locations.
//
// Shader text is written once in the subset GLSL 3.30 core and GLSL ES 3.00 share; only the first
// lines differ, and ComposeShader writes them for the dialect of the current context (desktop GL 3.3
// here, OpenGL ES 3.0 on phones). Needs a current GL context for everything but ComposeShader.

#include <epoxy/gl.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

enum class GlslDialect { Glsl330Core, GlslEs300 };
enum class ShaderStage { Vertex, Fragment };

/// The version line (and for ES the default precisions) followed by the given chunks in order.
std::string ComposeShader(GlslDialect dialect, ShaderStage stage, std::initializer_list<std::string_view> chunks);

/// The dialect of the context current on this thread.
GlslDialect CurrentGlslDialect();

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  /// Compiles and links; on failure returns false and `error` holds the stage, the driver's log and
  /// the numbered source around the failing line. `name` appears in messages. Binds the uniform block
  /// "Frame", when the program has one, to binding point 0.
  bool Build(std::string_view name, const std::string& vertexSource, const std::string& fragmentSource,
             std::string* error);

  void Use() const { glUseProgram(program_); }
  GLuint Id() const { return program_; }
  /// -1 when the program has no such (active) uniform; setting -1 is a harmless no-op in GL.
  GLint Location(const char* uniform);

  void Set(const char* uniform, int value) { glUniform1i(Location(uniform), value); }
  void Set(const char* uniform, float value) { glUniform1f(Location(uniform), value); }
  void Set4(const char* uniform, const float* value) { glUniform4fv(Location(uniform), 1, value); }
  void SetMat4(const char* uniform, const float* value) { glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, value); }
  void SetMat3(const char* uniform, const float* value) { glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, value); }

 private:
  GLuint program_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
