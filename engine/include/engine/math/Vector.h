// Small value types for placement: 2- and 3-component float vectors and an RGBA colour.
#pragma once

#include <cmath>
#include <ostream>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Compares the floats exactly, with no tolerance, so results reached by different arithmetic
    // can differ in the last bit and count as unequal; a NaN component makes a vector unequal even
    // to itself.
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;

    // Component-wise product, as a scale applies to a point.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is not clamped: from x = 2 to x = 6, t = 0.5 gives 4 and t = 1.5 runs past the end to 8.
    // At t = 1 the result equals b only up to float rounding.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b)
    {
        const Vector3 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    friend std::ostream& operator<<(std::ostream& out, const Vector3& v)
    {
        // Digits follow the stream's own precision, six significant by default, so unequal vectors
        // can print alike.
        return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    }
};

// Red, green, blue and alpha in [0, 1].
struct Color {
    // The defaults make opaque white; the range is left to callers, since nothing here clamps.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend constexpr bool operator==(const Color&, const Color&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Color& c)
    {
        return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
    }
};

} // namespace engine
