#include "engine/core/Routine.h"

#include "engine/core/World.h"

#include <limits>

namespace engine {

void RoutineState::DestroyFrame()
{
	// The frame's promise may hold the last reference to this state: callers
	// keep their own while this runs.
	if(handle)
	{
		auto frame = handle;
		handle = nullptr;
		frame.destroy();
	}
}

std::shared_ptr<RoutineState> Routine::Release()
{
	auto state = handle.promise().state;
	state->handle = handle;
	handle = nullptr;
	return state;
}

RoutineStatus RoutineHandle::Status() const
{
	auto locked = state.lock();
	return locked ? locked->status : RoutineStatus::Stopped;
}

void RoutineHandle::Stop()
{
	auto locked = state.lock();
	if(!locked || locked->status != RoutineStatus::Running)
		return;
	locked->status = RoutineStatus::Stopped;
	// A routine that stops itself is mid-step; the scheduler frees it when
	// the step returns.
	if(!locked->running)
		locked->DestroyFrame();
}

void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const
{
	RoutineState &state = *h.promise().state;
	const Time &time = state.world->GetTime();
	state.resumeAt = time.time + seconds;
	state.waitFrame = time.frameCount;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const
{
	RoutineState &state = *h.promise().state;
	state.resumeAt = -std::numeric_limits<double>::infinity();
	state.waitFrame = state.world->GetTime().frameCount;
}

} // namespace engine
