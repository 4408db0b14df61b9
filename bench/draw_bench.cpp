// What drawing a battle costs in the SDL backend, on its software renderer
// into a 540 x 960 surface: a frame of 5,000 soldiers of one art (tinted,
// turned) over ~30 territories and their areas, against a bare loop that
// sends the same soldiers as one prepared SDL_RenderGeometry batch. The
// ratio is the price of the draw list, the batching and the art cache on top
// of the pixels themselves. With the camera turned away from the army the
// pixels go and what is left is that price alone, which a GPU renderer still
// pays.
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

using namespace engine;

namespace {

constexpr int Width = 540;
constexpr int Height = 960;
constexpr int Soldiers = 5000;
constexpr int Territories = 30;
constexpr float SoldierSize = .5f;
// 16 world units tall: 60 pixels per unit, a soldier 30 pixels across.
constexpr float CameraHalfHeight = 8.f;

std::filesystem::path Content()
{
	return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

const Color Owners[] = {{1.f, .45f, .4f, 1.f}, {.4f, .6f, 1.f, 1.f}, {.5f, .9f, .4f, 1.f}, {1.f, 1.f, 1.f, 1.f}};

struct Soldier {
	Vec2 at;
	float degrees;
	Color color;
};

// Soldiers scattered over the view, the same every run.
std::vector<Soldier> Army()
{
	Random random(7);
	std::vector<Soldier> army;
	for(int i = 0; i < Soldiers; ++i)
		army.push_back({{random.Range(-4.5f, 4.5f), random.Range(-8.f, 8.f)}, random.Range(0.f, 360.f), Owners[i % 4]});
	return army;
}

// A map split into territories (notched blobs, as the game's are) with an
// area on each, and optionally the army on top.
class Battle {
public:
	Battle(bool withMap, bool inView)
	{
		SdlDrawSettings settings;
		settings.content = Content();
		target = std::make_unique<SdlOffscreen>(Width, Height, settings);
		target->Attach(world);
		GameObject &eye = world.CreateObject("Main Camera");
		eye.SetTag("MainCamera");
		if(!inView)
			eye.SetLocalPosition({100.f, 0.f, 0.f});
		auto &camera = eye.AddComponent<Camera>();
		camera.orthographicSize = CameraHalfHeight;
		camera.backgroundColor = {.85f, .9f, .8f, 1.f};

		Random random(3);
		for(int i = 0; withMap && i < Territories; ++i)
		{
			Vec2 centre{-3.f + 2.f * static_cast<float>(i % 5) - .5f, -7.f + 2.6f * static_cast<float>(i / 5)};
			GameObject &land = world.CreateObject("Territory");
			land.SetLocalPosition({centre.x, centre.y, 1.f});
			auto &shape = land.AddComponent<SpriteRenderer>();
			int points = 24;
			for(int p = 0; p < points; ++p)
			{
				float angle = 2.f * Pi * static_cast<float>(p) / static_cast<float>(points);
				float radius = (p % 6 == 3 ? .6f : 1.2f) * random.Range(.85f, 1.f);
				shape.polygon.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
			}
			shape.color = Owners[i % 4];
			shape.color.a = .5f;

			GameObject &area = world.CreateObject("Area");
			area.SetLocalPosition({centre.x, centre.y, 0.f});
			auto &art = area.AddComponent<SpriteRenderer>();
			art.sprite = "area_" + std::to_string(i % 10);
			art.size = {1.2f, 1.2f};
			art.sortingOrder = 1;
		}
		for(const Soldier &soldier : Army())
		{
			GameObject &object = world.CreateObject("Soldier");
			object.SetLocalPosition({soldier.at.x, soldier.at.y, 0.f});
			object.SetLocalRotation(soldier.degrees);
			auto &art = object.AddComponent<SpriteRenderer>();
			art.sprite = "soldier_0";
			art.size = {SoldierSize, SoldierSize};
			art.color = soldier.color;
			art.sortingOrder = 2;
		}
		// The first frames rasterise the art.
		target->Draw(world);
		target->Draw(world);
	}

	World world;
	std::unique_ptr<SdlOffscreen> target;
};

// The same soldiers as one prepared batch on a software renderer of its own.
class BareBatch {
public:
	BareBatch()
	{
		surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
		renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
		std::string art = (Content() / "art" / "soldier_0.svg").string();
		SDL_RWops *file = SDL_RWFromFile(art.c_str(), "rb");
		// The size the painter picks for 30-pixel soldiers.
		SDL_Surface *image = file ? IMG_LoadSizedSVG_RW(file, 32, 0) : nullptr;
		if(file)
			SDL_RWclose(file);
		texture = renderer && image ? SDL_CreateTextureFromSurface(renderer, image) : nullptr;
		if(image)
			SDL_FreeSurface(image);
		if(!texture)
			throw std::runtime_error(std::string("bare batch: ") + SDL_GetError());
		SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

		float pixelsPerUnit = static_cast<float>(Height) / (2.f * CameraHalfHeight);
		for(const Soldier &soldier : Army())
		{
			Affine2 map = Affine2{pixelsPerUnit, 0.f, 0.f, -pixelsPerUnit, Width * .5f, Height * .5f}
				* Affine2::Trs(soldier.at, soldier.degrees, {SoldierSize, SoldierSize});
			SDL_Color color{static_cast<Uint8>(soldier.color.r * 255.f), static_cast<Uint8>(soldier.color.g * 255.f),
				static_cast<Uint8>(soldier.color.b * 255.f), 255};
			int base = static_cast<int>(vertices.size());
			for(Vec2 corner : {Vec2{-.5f, -.5f}, Vec2{.5f, -.5f}, Vec2{.5f, .5f}, Vec2{-.5f, .5f}})
			{
				Vec2 at = map.Apply(corner);
				vertices.push_back({{at.x, at.y}, color, {corner.x + .5f, .5f - corner.y}});
			}
			indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
		}
	}
	~BareBatch()
	{
		SDL_DestroyTexture(texture);
		SDL_DestroyRenderer(renderer);
		SDL_FreeSurface(surface);
	}
	BareBatch(const BareBatch &) = delete;
	BareBatch &operator=(const BareBatch &) = delete;

	void Draw()
	{
		SDL_SetRenderDrawColor(renderer, 216, 229, 204, 255);
		SDL_RenderClear(renderer);
		SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
			static_cast<int>(indices.size()));
		SDL_RenderFlush(renderer);
	}

private:
	SDL_Surface *surface = nullptr;
	SDL_Renderer *renderer = nullptr;
	SDL_Texture *texture = nullptr;
	std::vector<SDL_Vertex> vertices;
	std::vector<int> indices;
};

// Milliseconds per frame of draw, over enough frames to settle.
template <class F>
double MillisecondsPerFrame(F &&draw, int frames = 20)
{
	auto start = std::chrono::steady_clock::now();
	for(int i = 0; i < frames; ++i)
		draw();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

void Report(benchmark::State &state, double frameMilliseconds, const SdlDrawStats &stats)
{
	BareBatch bare;
	double bareMilliseconds = MillisecondsPerFrame([&] { bare.Draw(); });
	state.counters["ms_per_frame"] = frameMilliseconds;
	state.counters["bare_ms_per_frame"] = bareMilliseconds;
	state.counters["ratio"] = frameMilliseconds / bareMilliseconds;
	state.counters["draw_calls"] = stats.drawCalls;
	state.counters["triangles"] = stats.triangles;
}

template <bool WithMap, bool InView>
void BM_DrawBattleFrame(benchmark::State &state)
{
	Battle battle(WithMap, InView);
	auto start = std::chrono::steady_clock::now();
	for(auto _ : state)
		battle.target->Draw(battle.world);
	double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	Report(state, total / static_cast<double>(state.iterations()), battle.target->LastFrame());
}

void BM_DrawBareBatch(benchmark::State &state)
{
	BareBatch bare;
	for(auto _ : state)
		bare.Draw();
}

} // namespace

BENCHMARK_TEMPLATE(BM_DrawBattleFrame, true, true)->Name("BM_DrawBattleFrame/map_and_5000_soldiers")
	->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBattleFrame, false, true)->Name("BM_DrawBattleFrame/5000_soldiers_only")
	->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBattleFrame, true, false)->Name("BM_DrawBattleFrame/map_and_5000_soldiers_out_of_view")
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBareBatch)->Unit(benchmark::kMillisecond);
