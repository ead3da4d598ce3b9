/*
 * Draws a fixed field of coloured boxes with bare OpenGL and times each frame from swap to swap.
 * The geometry is built once on the CPU and uploaded to one static buffer, so a frame only sets
 * the camera matrix and issues a single draw. The vertex layout, the attribute setup and the
 * shader locations must agree, and the quad winding must suit the face culling. Setup failures end
 * the run early, while shader compile errors are reported through the error string at the end.
 */
#include "bench/render/PlainTriangles.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <chrono>
#include <cmath>
#include <cstddef>

namespace bench {

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 40;
constexpr int kWarmUpFrames = 30;  // the driver compiles its shader variants in the first ones

// The positions are already in world space, so there is no model matrix and the normals pass
// through unchanged.
const char* const kVertexShader = R"glsl(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vColor;
void main() {
  vNormal = aNormal;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)glsl";

// The normal is normalized again because interpolation can shorten it. Faces turned away from the
// sun keep 0.35 of their colour, and one facing it squarely gets 0.35 + 0.65 = 1, so light alone
// never exceeds the base colour.
const char* const kFragmentShader = R"glsl(#version 330 core
in vec3 vNormal;
in vec3 vColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, normalize(vec3(0.35, 1.0, -0.45))), 0.0);
  fragColor = vec4(vColor * (0.35 + 0.65 * sun), 1.0);
}
)glsl";

// Three vectors of 12 bytes each make a 36-byte vertex; their order matches shader locations 0, 1
// and 2.
struct Vertex {
  glm::vec3 position, normal, color;
};

// Splits the quad along its a-c diagonal into abc and acd. Pass the corners counter-clockwise as
// seen from the side the normal points to, or culling removes the quad.
void AddQuad(std::vector<Vertex>& v, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec3 color) {
  for (const glm::vec3& p : {a, b, c, a, c, d}) v.push_back({p, n, color});
}

/// An axis-aligned box standing on y = 0: 6 faces, 12 triangles, counter-clockwise from outside.
void AddBox(std::vector<Vertex>& v, glm::vec3 c, glm::vec3 h, glm::vec3 color) {
  // The box extent h is in half sizes, and c.y is not read because every box starts at the ground.
  const float x0 = c.x - h.x, x1 = c.x + h.x, y0 = 0.0f, y1 = 2.0f * h.y, z0 = c.z - h.z, z1 = c.z + h.z;
  AddQuad(v, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0}, color);   // top
  AddQuad(v, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, color);  // bottom
  AddQuad(v, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1}, color);   // +z
  AddQuad(v, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {0, 0, -1}, color);  // -z
  AddQuad(v, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {1, 0, 0}, color);   // +x
  AddQuad(v, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0}, color);  // -x
}

std::vector<Vertex> BuildField() {
  std::vector<Vertex> v;
  const float g = 200.0f;
  AddQuad(v, {-g, 0, -g}, {-g, 0, g}, {g, 0, g}, {g, 0, -g}, {0, 1, 0}, {0.35f, 0.75f, 0.35f});
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // Centres the grid on the origin with 1 m spacing: columns run from -15.5 to 15.5 and rows
      // from -19.5 to 19.5. Boxes 0.6 m wide leave gaps of 0.4 m.
      const glm::vec3 centre(static_cast<float>(c) - kColumns / 2.0f + 0.5f, 0.0f,
                             static_cast<float>(r) - kRows / 2.0f + 0.5f);
      // This is a half height in five steps from 0.3 to 1.3. Row 1, column 2 gives 13 % 5 = 3, so
      // 1.05, and a box 2.1 m tall.
      const float height = 0.3f + 0.25f * static_cast<float>((r * 7 + c * 3) % 5);
      const glm::vec3 color(0.4f + 0.5f * static_cast<float>(c) / kColumns, 0.45f,
                            0.9f - 0.5f * static_cast<float>(r) / kRows);
      AddBox(v, centre, {0.3f, height, 0.3f}, color);
    }
  }
  return v;
}

// Returns the shader name even when compiling fails; the caller learns of it only from the error
// text, which stays untouched on success.
GLuint Compile(GLenum stage, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string("shader: ") + log;
  }
  return shader;
}

}  // namespace

// The error string must be empty on entry, because the return value is taken from whether it is
// still empty at the end.
bool RunPlainTriangles(int width, int height, int frames, PlainTrianglesResult& result, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL_Init: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    *error = std::string("no GL 3.3 window: ") + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Turns vsync off, as waiting for the display would hide the real cost of a frame.
  SDL_GL_SetSwapInterval(0);
  result.glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  const GLint viewProjLoc = glGetUniformLocation(program, "uViewProj");

  const std::vector<Vertex> vertices = BuildField();
  result.triangles = static_cast<int>(vertices.size() / 3);
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(i * sizeof(glm::vec3))));
  }

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glViewport(0, 0, width, height);
  const glm::mat4 proj =
      glm::perspective(glm::radians(50.0f), static_cast<float>(width) / static_cast<float>(height), 0.3f, 300.0f);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // Frame 0 also carries the time since the clock was first read, and the inclusive bound makes up
  // for it: 31 frames are dropped, then exactly the requested number is recorded.
  for (int frame = 0; frame <= kWarmUpFrames + frames; ++frame) {
    SDL_Event event;
    // The events are discarded, but draining the queue keeps the window responsive to the desktop.
    while (SDL_PollEvent(&event)) {
    }
    const float yaw = 0.01f * static_cast<float>(frame);
    // The eye circles 26 m out and 26 m up, looking down at 45 degrees. With a 50 degree view, the
    // top edge still points 20 degrees below the horizon and meets the ground about 71 m away,
    // well within the 200 m quad.
    const glm::vec3 eye(26.0f * std::sin(yaw), 26.0f, -26.0f * std::cos(yaw));
    const glm::mat4 viewProj = proj * glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    glClearColor(0.6f, 0.8f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjLoc, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    SDL_GL_SwapWindow(window);
    const auto now = Clock::now();
    if (frame > kWarmUpFrames) result.frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }

  // GL objects go first, while their context is still current; then the context, the window and
  // SDL's video subsystem follow.
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return error->empty();
}

}  // namespace bench
