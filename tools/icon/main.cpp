// brawl-icon: draws the game's icon at build time, a PNG for the desktop launcher.
//
//   brawl-icon <output .png> [size in pixels, default 256]
//
// The picture: the island seen from above, a ring of sand and a lawn on a blue sea, with the
// winner's golden crown on it, on a rounded square. Every shape is a signed distance in icon
// units (0..1, y down), so the drawing is resolution-free; each pixel averages 4 x 4 samples.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Image.h"

namespace {

using glm::vec2;
using glm::vec4;

// [SECTION] Shapes: signed distances, negative inside.

float Circle(vec2 p, vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float RoundedSquare(vec2 p, float half, float corner) {
  const vec2 q = glm::abs(p - vec2(0.5f)) - vec2(half - corner);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float Ellipse(vec2 p, vec2 centre, vec2 radii) {
  const vec2 q = (p - centre) / radii;
  return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);  // close enough near the edge
}

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
  const vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + t * ab));
}

/// The crown's outline: a band with three points, tips at the top.
constexpr std::array<vec2, 7> kCrown = {vec2(0.30f, 0.64f), vec2(0.70f, 0.64f), vec2(0.73f, 0.35f), vec2(0.61f, 0.47f),
                                        vec2(0.50f, 0.29f), vec2(0.39f, 0.47f), vec2(0.27f, 0.35f)};

float Polygon(vec2 p, const std::array<vec2, 7>& points) {
  float distance = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const vec2 a = points[i], b = points[j];
    distance = std::min(distance, SegmentDistance(p, a, b));
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -distance : distance;
}

// [SECTION] Painting: layers over each other, back to front.

vec4 Over(vec4 below, vec4 colour, float coverage) {
  const float a = colour.a * coverage;
  const float outA = a + below.a * (1.0f - a);
  if (outA <= 0.0f) return vec4(0.0f);
  const glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(below) * below.a * (1.0f - a)) / outA;
  return vec4(rgb, outA);
}

/// Fill of a shape with distance `d` for one sample: inside or not (the 4 x 4 samples smooth it).
float Inside(float d) { return d <= 0.0f ? 1.0f : 0.0f; }

vec4 Hex(unsigned rgb, float alpha = 1.0f) {
  return vec4(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha);
}

vec4 Sample(vec2 p) {
  vec4 c(0.0f);
  const float tile = RoundedSquare(p, 0.47f, 0.10f);
  if (tile > 0.0f) return c;
  // The sea, lighter at the top, with a pale ring of surf around the island.
  c = Over(c, glm::mix(Hex(0x36C8F4), Hex(0x1670C9), p.y), 1.0f);
  const vec2 island(0.5f, 0.56f);
  c = Over(c, Hex(0xB9EEFF, 0.55f), Inside(std::abs(Circle(p, island, 0.395f)) - 0.018f));
  // The island: sand, then the lawn.
  c = Over(c, Hex(0xF6D98E), Inside(Circle(p, island, 0.36f)));
  c = Over(c, Hex(0x45C14E), Inside(Circle(p, island, 0.315f)));
  // The crown's shadow on the lawn, then the crown with a dark outline and three jewels.
  c = Over(c, Hex(0x1F6B2A, 0.45f), Inside(Ellipse(p, vec2(0.5f, 0.68f), vec2(0.23f, 0.05f))));
  const float crown = Polygon(p, kCrown);
  c = Over(c, Hex(0x7A4A00), Inside(crown - 0.022f));
  c = Over(c, Hex(0xFFC83A), Inside(crown));
  c = Over(c, Hex(0xE8A21C), Inside(std::max(crown, std::abs(p.y - 0.585f) - 0.022f)));  // the band
  for (const vec2 tip : {kCrown[6], kCrown[4], kCrown[2]}) {
    c = Over(c, Hex(0x7A4A00), Inside(Circle(p, tip, 0.052f)));
    c = Over(c, Hex(0xFF5A6E), Inside(Circle(p, tip, 0.032f)));
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: brawl-icon <output .png> [size in pixels]\n";
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 2048) {
    std::cerr << "brawl-icon: the size must be 16 to 2048 pixels\n";
    return 2;
  }
  constexpr int kSamples = 4;  // per axis
  engine::Image image(size, size, 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      vec4 sum(0.0f);
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const vec2 p((x + (sx + 0.5f) / kSamples) / size, (y + (sy + 0.5f) / kSamples) / size);
          const vec4 c = Sample(p);
          sum += vec4(glm::vec3(c) * c.a, c.a);  // averaged premultiplied
        }
      }
      const vec4 average = sum / static_cast<float>(kSamples * kSamples);
      const glm::vec3 rgb = average.a > 0.0f ? glm::vec3(average) / average.a : glm::vec3(0.0f);
      uint8_t* pixel = image.At(x, y);
      for (int i = 0; i < 3; ++i) pixel[i] = static_cast<uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
      pixel[3] = static_cast<uint8_t>(std::lround(std::clamp(average.a, 0.0f, 1.0f) * 255.0f));
    }
  }
  std::string error;
  if (!image.WritePng(argv[1], &error)) {
    std::cerr << "brawl-icon: " << error << "\n";
    return 1;
  }
  return 0;
}
