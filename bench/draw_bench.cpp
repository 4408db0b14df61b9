// What drawing a battle costs in the SDL backend, on its software renderer
// into a 540 x 960 surface, each against a bare loop that sends the same
// sprites as prepared SDL_RenderGeometry batches:
//  - the real content's heaviest level in play (bench/RealMatch.h) with
//    5,000 soldiers of four sides scattered over its view, against a bare
//    frame of every sprite of its draw list: one batch per art, and the
//    territories' outlines cut once into one untextured batch. The bare
//    frame leaves out the HUD's lines, images and texts, so the ratio
//    counts those on the engine's side;
//  - a made-up map of ~30 territories with 5,000 soldiers of one art
//    (tinted, turned), against the soldiers alone as one batch; with the
//    camera turned away from the army the pixels go and what is left is the
//    price of the draw list, the batching and the art cache, which a GPU
//    renderer still pays.
#include "bench/RealMatch.h"
#include "engine/backends/sdl/EarClipper.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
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

double Median(std::vector<double> samples)
{
	std::sort(samples.begin(), samples.end());
	return samples[samples.size() / 2];
}

// The engine's frame and the bare one drawn in turn, each timed alone, so a
// busy moment of the machine weighs on both; medians per frame.
template <class Engine, class Bare>
void Compare(benchmark::State &state, Engine &&draw, Bare &&bare)
{
	using Clock = std::chrono::steady_clock;
	std::vector<double> engineMs, bareMs;
	for(auto _ : state)
	{
		const auto t0 = Clock::now();
		draw();
		const auto t1 = Clock::now();
		bare();
		const auto t2 = Clock::now();
		engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
		bareMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
	}
	state.counters["ms_per_frame"] = Median(engineMs);
	state.counters["bare_ms_per_frame"] = Median(bareMs);
	state.counters["ratio"] = Median(engineMs) / Median(bareMs);
}

void Report(benchmark::State &state, const SdlDrawStats &stats)
{
	state.counters["draw_calls"] = stats.drawCalls;
	state.counters["triangles"] = stats.triangles;
}

// The same sprites as the engine's frame, prepared once: textured quads
// grouped by art, polygons cut into triangles, each group one call, in the
// order of the group's lowest sorting order.
class BareFrame {
public:
	BareFrame(const World &world, const Letterbox &view)
	{
		surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
		renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
		if(!renderer)
			throw std::runtime_error(std::string("bare frame: ") + SDL_GetError());
		const Camera *camera = Camera::Main(world);
		if(!camera)
			throw std::runtime_error("bare frame: no main camera");
		background = camera->backgroundColor;
		const Vec2 origin = camera->WorldToScreen({0.f, 0.f});
		const float pixelsPerUnit = camera->PixelsPerUnit();
		const Affine2 worldToOutput = view.ViewToOutput()
			* Affine2{pixelsPerUnit, 0.f, 0.f, -pixelsPerUnit, origin.x, origin.y};

		std::vector<DrawItem> items;
		CollectDrawables(world, items);
		std::map<std::string, Batch> byArt;
		Batch shapes;
		EarClipper clipper;
		for(const DrawItem &item : items)
		{
			if(item.kind != DrawKind::Sprite || item.space != DrawSpace::World || item.color.a <= 0.f)
				continue;
			const Affine2 map = worldToOutput * item.quad;
			const SDL_Color color{Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), Channel(item.color.a)};
			if(!item.polygon.empty())
			{
				const int base = static_cast<int>(shapes.vertices.size());
				for(Vec2 point : item.polygon)
				{
					const Vec2 at = map.Apply(point);
					shapes.vertices.push_back({{at.x, at.y}, color, {0.f, 0.f}});
				}
				for(int index : clipper.Triangulate(item.polygon))
					shapes.indices.push_back(base + index);
				shapes.order = std::min(shapes.order, item.sortingOrder);
				continue;
			}
			Batch &batch = byArt[std::string(item.sprite)];
			batch.order = std::min(batch.order, item.sortingOrder);
			const Vec2 x = map.Apply({.5f, 0.f}) - map.Apply({-.5f, 0.f});
			const Vec2 y = map.Apply({0.f, .5f}) - map.Apply({0.f, -.5f});
			batch.pixels = std::max({batch.pixels, x.Length(), y.Length()});
			const int base = static_cast<int>(batch.vertices.size());
			for(Vec2 corner : {Vec2{-.5f, -.5f}, Vec2{.5f, -.5f}, Vec2{.5f, .5f}, Vec2{-.5f, .5f}})
			{
				const Vec2 at = map.Apply(corner);
				batch.vertices.push_back({{at.x, at.y}, color, {corner.x + .5f, .5f - corner.y}});
			}
			batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
		}
		for(auto &[art, batch] : byArt)
		{
			batch.texture = Texture(art, batch.pixels);
			batches.push_back(std::move(batch));
		}
		batches.push_back(std::move(shapes));
		std::stable_sort(batches.begin(), batches.end(), [](const Batch &a, const Batch &b) { return a.order < b.order; });
	}
	~BareFrame()
	{
		for(Batch &batch : batches)
			if(batch.texture)
				SDL_DestroyTexture(batch.texture);
		SDL_DestroyRenderer(renderer);
		SDL_FreeSurface(surface);
	}
	BareFrame(const BareFrame &) = delete;
	BareFrame &operator=(const BareFrame &) = delete;

	void Draw()
	{
		SDL_SetRenderDrawColor(renderer, Channel(background.r), Channel(background.g), Channel(background.b), 255);
		SDL_RenderClear(renderer);
		for(const Batch &batch : batches)
			if(!batch.indices.empty())
				SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
					batch.indices.data(), static_cast<int>(batch.indices.size()));
		SDL_RenderFlush(renderer);
	}

	int Calls() const { return static_cast<int>(batches.size()); }

private:
	struct Batch {
		std::vector<SDL_Vertex> vertices;
		std::vector<int> indices;
		SDL_Texture *texture = nullptr;
		int order = 1 << 30;
		float pixels = 0.f;
	};

	static Uint8 Channel(float value)
	{
		return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f));
	}

	// The art at the power of two at or above its largest drawn size.
	SDL_Texture *Texture(const std::string &art, float pixels)
	{
		const std::string path = (Content() / "art" / (art + ".svg")).string();
		SDL_RWops *file = SDL_RWFromFile(path.c_str(), "rb");
		const int side = static_cast<int>(std::exp2(std::ceil(std::log2(std::clamp(pixels, 4.f, 4096.f)))));
		SDL_Surface *image = file ? IMG_LoadSizedSVG_RW(file, side, 0) : nullptr;
		if(file)
			SDL_RWclose(file);
		SDL_Texture *texture = image ? SDL_CreateTextureFromSurface(renderer, image) : nullptr;
		if(image)
			SDL_FreeSurface(image);
		if(texture)
			SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
		return texture;
	}

	SDL_Surface *surface = nullptr;
	SDL_Renderer *renderer = nullptr;
	Color background;
	std::vector<Batch> batches;
};

void BM_DrawRealLevel(benchmark::State &state)
{
	const spdlog::level::level_enum logLevel = Log().level();
	Log().set_level(spdlog::level::off);
	bench::RealMatch match;
	match.Scatter(Soldiers);
	SdlDrawSettings settings;
	settings.content = Content();
	SdlOffscreen target(Width, Height, settings);
	World &world = match.harness.GetWorld();
	target.Attach(world);
	// The first frames rasterise the art and the texts.
	target.Draw(world);
	target.Draw(world);
	Log().set_level(logLevel);

	BareFrame bare(world, target.View());
	bare.Draw();
	Compare(state, [&] { target.Draw(world); }, [&] { bare.Draw(); });
	const SdlDrawStats &stats = target.LastFrame();
	Report(state, stats);
	state.counters["items"] = stats.items;
	state.counters["bare_calls"] = bare.Calls();
	state.counters["level"] = match.level.number;
}

template <bool WithMap, bool InView>
void BM_DrawBattleFrame(benchmark::State &state)
{
	Battle battle(WithMap, InView);
	BareBatch bare;
	Compare(state, [&] { battle.target->Draw(battle.world); }, [&] { bare.Draw(); });
	Report(state, battle.target->LastFrame());
}

void BM_DrawBareBatch(benchmark::State &state)
{
	BareBatch bare;
	for(auto _ : state)
		bare.Draw();
}

} // namespace

// Enough frames for the medians, whatever the machine's speed.
BENCHMARK(BM_DrawRealLevel)->Name("BM_DrawRealLevel/heaviest_level_and_5000_soldiers")->Iterations(15)
	->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBattleFrame, true, true)->Name("BM_DrawBattleFrame/map_and_5000_soldiers")->Iterations(15)
	->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBattleFrame, false, true)->Name("BM_DrawBattleFrame/5000_soldiers_only")->Iterations(15)
	->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawBattleFrame, true, false)->Name("BM_DrawBattleFrame/map_and_5000_soldiers_out_of_view")
	->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBareBatch)->Unit(benchmark::kMillisecond);
