#pragma once
// What a run of the program owns besides the world: the profile on disk,
// the real clock, the audio device and the publisher layer, the content
// loader; and what it does at the start and the end (load the scene, write
// the dump).

#include "app/Options.h"

#include <optional>

#include "engine/backends/desktop/DesktopPublisher.h"
#include "engine/backends/headless/Harness.h"
#include "engine/backends/headless/InputScript.h"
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
	/// The --input file's events, none without the option; false, after
	/// saying why, when the file is unreadable or has a bad line.
	bool LoadScript(std::optional<engine::InputScriptPlayer> &script) const;
	/// Puts the desktop publisher layer behind the bridge, once the world
	/// and its message queue exist.
	void ConnectPublisher(engine::Harness &harness);

	engine::KeyValueStore &Store() { return *store; }

private:
	const Options &options;
	std::unique_ptr<engine::SqliteStore> store;
	engine::SystemClock clock;
	engine::SilentAudioDevice audio;
	std::unique_ptr<engine::DesktopPublisher> publisher;
	std::unique_ptr<engine::ContentLoader> loader;
};
