#pragma once
// What a run of the program owns besides the world: the profile on disk,
// the real clock, the audio device and the publisher layer, the content
// loader; and what it does at the start and the end (load the scene, write
// the dump).

#include "app/Options.h"

#include "engine/backends/desktop/DesktopPublisher.h"
#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/platform/services/SilentAudioDevice.h"
#include "engine/platform/services/SystemClock.h"
#include "engine/platform/store/SqliteStore.h"

#include <memory>

class Session {
public:
	explicit Session(const Options &options);

	/// The headless harness wired to this session's services.
	engine::Harness::Settings HarnessSettings();
	/// Registers the game, loads the scene; false (with the reason on
	/// standard error) when the content cannot be loaded.
	bool Load(engine::World &world);
	/// Writes the dump if asked for; false when it cannot be written.
	bool Finish(const engine::World &world);
	/// Puts the desktop publisher layer behind the bridge, once the world
	/// and its message queue exist.
	void ConnectPublisher(engine::Harness &harness);

	engine::KeyValueStore &Store() { return *store; }

private:
	const Options &options;
	std::unique_ptr<engine::SqliteStore> store;
	engine::SystemClock clock;
	engine::SilentAudioDevice audio;
	// The world needs its bridge before the publisher can be made for it.
	class LateBridge : public engine::NativeBridge {
	public:
		std::unique_ptr<engine::DesktopPublisher> publisher;
		bool CallActivity(const std::string &method) override
		{
			return publisher && publisher->CallActivity(method);
		}
		bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
			const std::string &c) override
		{
			return publisher && publisher->CallActivity(method, a, b, c);
		}
	} bridge;
	std::unique_ptr<engine::ContentLoader> loader;
};
