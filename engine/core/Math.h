#pragma once
// Small value types shared by every layer: 2D and 3D vectors, colours and the
// 2D affine transform that object transforms compose into. Angles are in
// degrees, as the content and the game use them.

#include <cmath>

namespace engine {

struct Vec2 {
	float x = 0.f;
	float y = 0.f;

	constexpr Vec2() = default;
	constexpr Vec2(float x, float y) : x(x), y(y) {}

	constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
	constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
	constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
	constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
	constexpr Vec2 &operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
	constexpr Vec2 &operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
	constexpr bool operator==(const Vec2 &) const = default;

	constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
	constexpr float LengthSquared() const { return x * x + y * y; }
	float Length() const { return std::sqrt(LengthSquared()); }
	/// The unit vector in this direction, or zero for the zero vector.
	Vec2 Normalized() const
	{
		float length = Length();
		return length > 1e-12f ? *this / length : Vec2{};
	}
};

struct Vec3 {
	float x = 0.f;
	float y = 0.f;
	float z = 0.f;

	constexpr Vec3() = default;
	constexpr Vec3(float x, float y, float z = 0.f) : x(x), y(y), z(z) {}
	constexpr Vec3(Vec2 v, float z = 0.f) : x(v.x), y(v.y), z(z) {}

	constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
	constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
	constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
	constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
	constexpr Vec3 &operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
	constexpr bool operator==(const Vec3 &) const = default;

	constexpr Vec2 XY() const { return {x, y}; }
	constexpr float LengthSquared() const { return x * x + y * y + z * z; }
	float Length() const { return std::sqrt(LengthSquared()); }
};

/// Four floats, each 0 to 1.
struct Color {
	float r = 1.f;
	float g = 1.f;
	float b = 1.f;
	float a = 1.f;

	constexpr bool operator==(const Color &) const = default;
};

constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
constexpr Color Lerp(Color a, Color b, float t)
{
	return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

constexpr float Pi = 3.14159265358979323846f;
constexpr float DegToRad = Pi / 180.f;
constexpr float RadToDeg = 180.f / Pi;

/// Distance between two points in the plane (z is ignored).
inline float Distance2D(Vec3 a, Vec3 b) { return (a.XY() - b.XY()).Length(); }

/// The z rotation, in degrees, that turns the +x axis to point along a
/// direction.
inline float AngleOf(Vec2 direction) { return std::atan2(direction.y, direction.x) * RadToDeg; }

/// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
	float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

	/// Translation, then z rotation (degrees), then scale, applied to a point
	/// as scale first: the usual object transform.
	static Affine2 Trs(Vec2 translation, float degrees, Vec2 scale)
	{
		float radians = degrees * DegToRad;
		float cs = std::cos(radians);
		float sn = std::sin(radians);
		return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
	}

	Affine2 operator*(const Affine2 &o) const
	{
		return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
			a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
	}
	Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
	Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
	/// The inverse map; a degenerate (zero-scale) map inverts to identity.
	Affine2 Inverse() const
	{
		float det = a * d - b * c;
		if(std::fabs(det) < 1e-20f)
			return {};
		float inv = 1.f / det;
		Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0.f, 0.f};
		r.tx = -(r.a * tx + r.c * ty);
		r.ty = -(r.b * tx + r.d * ty);
		return r;
	}
};

} // namespace engine
