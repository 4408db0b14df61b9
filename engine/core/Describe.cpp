/*
 * Reads vectors and colours from JSON, with each array form going through ReadFloats, which checks
 * the length and every element. A wrong shape throws ContentError with the accepted forms and the
 * value found.
 */
#include "engine/core/Describe.h"

#include <cstdio>

namespace engine {

void detail::ReadFloats(float *out, int count, const nlohmann::json &json, const char *what)
{
	// Callers pass the address of a first member, so the members that follow must be adjacent
	// floats in array order. The quoted JSON is cut to keep messages short.
	if(!json.is_array() || static_cast<int>(json.size()) != count)
		throw ContentError(std::string("expected ") + what + ", got " + json.dump().substr(0, 80));
	for(int i = 0; i < count; ++i)
	{
		if(!json[static_cast<std::size_t>(i)].is_number())
			throw ContentError(std::string("expected ") + what + ", got " + json.dump().substr(0, 80));
		out[i] = json[static_cast<std::size_t>(i)].get<float>();
	}
}

void FieldTraits<Vec3>::Read(Vec3 &value, const nlohmann::json &json, LoadContext &)
{
	// [x, y] is accepted for 2D content; z stays 0.
	if(json.is_array() && json.size() == 2)
	{
		detail::ReadFloats(&value.x, 2, json, "[x, y] or [x, y, z]");
		value.z = 0.f;
	}
	else
		detail::ReadFloats(&value.x, 3, json, "[x, y] or [x, y, z]");
}

void FieldTraits<Color>::Read(Color &value, const nlohmann::json &json, LoadContext &)
{
	if(json.is_string())
	{
		const std::string text = json.get<std::string>();
		unsigned r = 0, g = 0, b = 0, a = 255;
		int consumed = 0;
		// The %n count catches a short last pair: "#ff800g" still yields three numbers but stops
		// after 6 characters, not 7.
		bool ok = text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &consumed) == 3 && consumed == 7;
		if(!ok)
			ok = text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &consumed) == 4
				&& consumed == 9;
		if(!ok)
			throw ContentError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + json.dump());
		// "#ff8000" gives about 1, 0.502, 0, and alpha 1 from the preset 255.
		value = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
		return;
	}
	if(json.is_array() && json.size() == 3)
	{
		detail::ReadFloats(&value.r, 3, json, "[r, g, b] or [r, g, b, a]");
		value.a = 1.f;
		return;
	}
	detail::ReadFloats(&value.r, 4, json, "[r, g, b] or [r, g, b, a]");
}

} // namespace engine
