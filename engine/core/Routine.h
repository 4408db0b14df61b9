#pragma once
// Routines: resumable timed work written as C++20 coroutines.
//
//   Routine Produce() {
//       while(true) { co_await Seconds(1.f / rate); ++count; }
//   }
//   handle = StartRoutine(Produce());
//
// Lifecycle: starting a routine runs it at once up to its first wait. The
// world resumes it in the routine phase of the first frame whose scaled time
// has reached the end of the wait (never in the frame that started the wait).
// It ends as Finished when its body returns, Failed when its body throws (the
// exception is logged and ends that routine only), and Stopped when its
// handle stops it, its host component is removed or the host's object is
// deactivated. A stop takes effect at once; a routine that stops itself runs
// on to its next wait and is never resumed.

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>

namespace engine {

class Component;
class World;

enum class RoutineStatus { Running, Finished, Stopped, Failed };

/// Shared between the coroutine, the world's schedule and handles.
struct RoutineState {
	std::coroutine_handle<> handle;
	Component *host = nullptr;
	World *world = nullptr;
	RoutineStatus status = RoutineStatus::Running;
	/// Resume once scaled time reaches resumeAt and the frame count exceeds
	/// waitFrame.
	double resumeAt = 0.;
	std::uint64_t waitFrame = 0;
	bool running = false;
	std::exception_ptr error;

	void DestroyFrame();
};

/// The return type of a routine body.
class Routine {
public:
	struct promise_type {
		std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

		Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
		std::suspend_always initial_suspend() noexcept { return {}; }
		std::suspend_always final_suspend() noexcept
		{
			if(state->status == RoutineStatus::Running)
				state->status = RoutineStatus::Finished;
			return {};
		}
		void return_void() {}
		void unhandled_exception()
		{
			state->status = RoutineStatus::Failed;
			state->error = std::current_exception();
		}
	};

	Routine(Routine &&other) noexcept : handle(other.handle) { other.handle = nullptr; }
	Routine &operator=(Routine &&) = delete;
	Routine(const Routine &) = delete;
	/// A routine that was never started frees its frame here.
	~Routine()
	{
		if(handle)
			handle.destroy();
	}

	/// Hands the frame over to the scheduler.
	std::shared_ptr<RoutineState> Release();

private:
	explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
	std::coroutine_handle<promise_type> handle;
};

/// Stops and observes one started routine. Copies refer to the same one.
class RoutineHandle {
public:
	RoutineHandle() = default;
	explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state(std::move(state)) {}

	/// Stopped for a handle that refers to nothing.
	RoutineStatus Status() const;
	bool Running() const { return Status() == RoutineStatus::Running; }
	explicit operator bool() const { return Running(); }
	/// Stops the routine where it stands; does nothing if it has ended.
	void Stop();

private:
	std::weak_ptr<RoutineState> state;
};

/// co_await Seconds(s): wait s seconds of scaled time (at least one frame).
struct Seconds {
	float seconds;
	explicit Seconds(float s) : seconds(s) {}
	bool await_ready() const noexcept { return false; }
	void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
	void await_resume() const noexcept {}
};

/// co_await NextFrame(): resume in the next frame's routine phase.
struct NextFrame {
	bool await_ready() const noexcept { return false; }
	void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
	void await_resume() const noexcept {}
};

} // namespace engine
