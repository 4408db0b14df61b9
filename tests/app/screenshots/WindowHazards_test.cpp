// The real program in a window, handed what a desk can hand it: art that is
// no file or costs minutes to draw, a window size file that is a FIFO or
// huge, a window dragged to a sliver, and a quit (signal or the window's
// close) while the bot plays. Each runs on an X server of its own, with the
// program as the test's own child, so it can be signalled and timed.
#include "../Launch.h"
#include "ShotTest.h"

#include "engine/platform/store/SqliteStore.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fstream>

#include <sys/stat.h>

namespace shots {

namespace {

// Xvfb on a display it picks itself, stopped with the test.
class XServer {
public:
	XServer()
	{
		int ready[2];
		if(::pipe(ready) != 0)
			return;
		server = ::fork();
		if(server == 0)
		{
			::close(ready[0]);
			const std::string fd = std::to_string(ready[1]);
			::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
				static_cast<char *>(nullptr));
			::_exit(127);
		}
		::close(ready[1]);
		std::string number;
		char c = 0;
		while(::read(ready[0], &c, 1) == 1 && c != '\n')
			number += c;
		::close(ready[0]);
		if(!number.empty())
			display = ":" + number;
	}
	~XServer()
	{
		if(server > 0)
		{
			::kill(server, SIGTERM);
			::waitpid(server, nullptr, 0);
		}
	}
	XServer(const XServer &) = delete;
	XServer &operator=(const XServer &) = delete;

	const std::string &Display() const { return display; }

	/// Asks the program's window to close, as a window manager's close
	/// button does; false while it has no window.
	bool CloseWindowOf(pid_t program) const
	{
		::Display *x = XOpenDisplay(display.c_str());
		if(!x)
			return false;
		const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
		bool sent = false;
		Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
		unsigned count = 0;
		if(pidAtom != None && XQueryTree(x, root, &root, &parent, &children, &count))
		{
			for(unsigned i = 0; i < count && !sent; ++i)
			{
				Atom type = None;
				int format = 0;
				unsigned long items = 0, after = 0;
				unsigned char *value = nullptr;
				if(XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
					   &value) == Success && value && items == 1
					&& static_cast<pid_t>(*reinterpret_cast<unsigned long *>(value)) == program)
				{
					XEvent event{};
					event.xclient.type = ClientMessage;
					event.xclient.window = children[i];
					event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
					event.xclient.format = 32;
					event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
					event.xclient.data.l[1] = CurrentTime;
					sent = XSendEvent(x, children[i], False, NoEventMask, &event) != 0;
				}
				if(value)
					XFree(value);
			}
			if(children)
				XFree(children);
		}
		XSync(x, False);
		XCloseDisplay(x);
		return sent;
	}

private:
	pid_t server = -1;
	std::string display;
};

class WindowHazards : public ::testing::Test {
protected:
	void SetUp() override
	{
		if(std::string(MARCH_XVFB_RUN).empty())
			GTEST_SKIP() << "xvfb-run was not found when the build was configured (packages xvfb and xauth)";
		dir = std::filesystem::temp_directory_path() / ("march_hazards_" + std::to_string(::getpid()) + "_"
			+ ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
		server = std::make_unique<XServer>();
		ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
	}
	void TearDown() override
	{
		server.reset();
		if(!dir.empty())
			std::filesystem::remove_all(dir);
	}

	/// The program in a window on this test's server, with its own profile.
	launch::Ended Play(std::vector<std::string> arguments,
		const std::function<bool(pid_t, double, const std::string &)> &during = {}, int limit = 90)
	{
		for(const char *fixed : {"--seed", "7", "--log-level", "warn", "--profile"})
			arguments.push_back(fixed);
		arguments.push_back((dir / "profile.db").string());
		if(std::find(arguments.begin(), arguments.end(), "--content") == arguments.end())
			arguments.insert(arguments.end(), {"--content", MARCH_CONTENT});
		return launch::Run(MARCH_PROGRAM, arguments, {"DISPLAY=" + server->Display(), "SDL_AUDIODRIVER=dummy"}, during,
			std::chrono::seconds(limit));
	}

	std::filesystem::path CopyContent()
	{
		std::filesystem::path content = dir / "content";
		std::filesystem::remove_all(content);
		std::filesystem::copy(MARCH_CONTENT, content, std::filesystem::copy_options::recursive);
		return content;
	}

	std::filesystem::path dir;
	std::unique_ptr<XServer> server;
};

std::string LongPathSvg(int segments)
{
	std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\"><path d=\"M0 0";
	for(int i = 0; i < segments; ++i)
		svg += "L" + std::to_string(i * 7 % 512) + " " + std::to_string(i * 13 % 512);
	return svg + "Z\" fill=\"#ffffff\"/></svg>";
}

} // namespace

// A folder in the icon's place crashed SDL_image (exit 139), one in a
// panel's place ended the program on an uncaught stream exception, and a
// panel of 400,000 path segments froze the start for minutes. Each is a
// content error naming the file now, and the game plays on without it.
TEST_F(WindowHazards, ArtThatIsNoFileOrCostsTooMuchIsNamedAndTheGamePlaysOn)
{
	struct Case {
		const char *file;
		std::string bytes;
		const char *named;
	};
	const Case cases[] = {{"icon_app.svg", "", "window icon "},
		{"panel.svg", "", "sprite \"panel\": "},
		{"panel.svg", LongPathSvg(400000), "sprite \"panel\": "}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.file) + (c.bytes.empty() ? " as a folder" : " of 400,000 segments"));
		std::filesystem::path content = CopyContent();
		std::filesystem::path art = content / "art" / c.file;
		std::filesystem::remove(art);
		if(c.bytes.empty())
			std::filesystem::create_directories(art);
		else
			std::ofstream(art, std::ios::binary) << c.bytes;
		// The pause panel shows the panel art.
		std::ofstream(dir / "input.txt") << "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"
										 << "4.0 click Canvas/InGamePanel/TopBar/PauseBtn\n";
		launch::Ended run = Play({"--content", content.string(), "--seconds", "5", "--input", (dir / "input.txt").string()});
		ASSERT_FALSE(run.timedOut) << run.output;
		EXPECT_EQ(run.exitCode, 0) << run.output;
		const std::string reason = c.bytes.empty() ? " is a folder, not a file" : " is larger than 65536 bytes";
		EXPECT_NE(run.output.find(std::string(c.named) + (content / "art" / c.file).string() + reason), std::string::npos)
			<< run.output;
	}
}

// A FIFO in window.txt's place held the start for good; a 50 MB file went
// whole into the log. Neither is read now, and both are left as they are.
TEST_F(WindowHazards, AWindowFileThatIsNoSmallFileDoesNotHoldTheStart)
{
	const std::filesystem::path file = dir / "window.txt";
	for(bool fifo : {true, false})
	{
		SCOPED_TRACE(fifo ? "fifo" : "50 MB");
		std::filesystem::remove(file);
		if(fifo)
			ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
		else
		{
			std::ofstream(file) << "450 800";
			std::filesystem::resize_file(file, 50u << 20);
		}
		launch::Ended run = Play({"--seconds", "1"}, {}, 60);
		ASSERT_FALSE(run.timedOut) << run.output.substr(0, 2000);
		EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
		EXPECT_NE(run.output.find(file.string() + (fifo ? ": is a pipe, not a file" : ": is larger than 256 bytes")),
			std::string::npos) << run.output.substr(0, 2000);
		EXPECT_LT(run.output.size(), 4096u) << "the log quotes no file";
		EXPECT_EQ(fifo ? std::filesystem::is_fifo(file) : std::filesystem::file_size(file) == 50u << 20, true);
	}
}

// The bot's window went on playing through SIGTERM and its close (61 s for
// its three matches); the player's window closes in a frame. Both end at
// once now: a close as the player's does (exit 0), a signal with its own
// code; the summary is printed and the profile is whole either way.
TEST_F(WindowHazards, TheBotsWindowEndsAtOnceOnAQuitSignalOrItsClose)
{
	struct Case {
		const char *name;
		bool bot;
		bool close;
		int exitCode;
	};
	const Case cases[] = {{"bot, SIGTERM", true, false, 128 + SIGTERM}, {"bot, closed", true, true, 0},
		{"player, SIGTERM", false, false, 128 + SIGTERM}, {"player, closed", false, true, 0}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::filesystem::remove(dir / "profile.db");
		std::vector<std::string> arguments = c.bot ? std::vector<std::string>{"--autoplay", "3"}
												   : std::vector<std::string>{"--seconds", "120"};
		launch::Ended run = Play(arguments, [&](pid_t child, double seconds, const std::string &) {
			// Well into the first match.
			if(seconds < 6.)
				return false;
			return c.close ? server->CloseWindowOf(child) : ::kill(child, SIGTERM) == 0;
		}, 120);
		ASSERT_FALSE(run.timedOut) << run.output;
		EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
		EXPECT_GE(run.afterAction, 0.) << "the quit was sent";
		// A frame or two, and the profile's close; a loaded machine's margin.
		EXPECT_LT(run.afterAction, 5.) << run.output;
		if(c.bot)
		{
			EXPECT_NE(run.output.find("summary: 0 matches"), std::string::npos) << run.output;
		}
		engine::SqliteStore store(dir / "profile.db");
		EXPECT_TRUE(store.IsPersistent()) << store.Problem();
		EXPECT_FALSE(store.GetString("OfflineTime", "").empty()) << "the leave was stored";
	}
}

// A window dragged to 1 x 1 was remembered and opened at that size again.
TEST_F(ShotTest, AWindowLeftAsASliverOpensAtTheSmallestSize)
{
	windowFileBefore = "1 1\n";
	ASSERT_NO_FATAL_FAILURE(Take({"sliver-size", "", 1., {}}));
	EXPECT_EQ(shot.picture->Width(), 90) << shot.Where();
	EXPECT_EQ(shot.picture->Height(), 160) << shot.Where();
}

} // namespace shots
