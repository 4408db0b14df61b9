#include "engine/platform/services/NativeMessages.h"

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <iterator>
#include <utility>

namespace engine {

void NativeMessages::Post(std::string objectName, std::string methodName, std::string argument)
{
	std::lock_guard lock(queueMutex);
	queue.push_back({std::move(objectName), std::move(methodName), std::move(argument)});
}

void NativeMessages::Deliver(World &world)
{
	Require(!world.InFrame(), "native messages are delivered between frames, not during one");
	// A scene that has loaded but not started has controllers that have not
	// read the profile yet: a message now would act on a half-made scene.
	if(!world.SceneStarted())
		return;
	std::vector<Message> batch;
	{
		// Swapped out so handlers run unlocked: one may post, and Java
		// threads are never held up by game code.
		std::lock_guard lock(queueMutex);
		batch.swap(queue);
	}
	for(std::size_t i = 0; i < batch.size(); ++i)
	{
		if(!world.SceneStarted())
		{
			// A handler reloaded the scene: the rest wait for the new one's
			// start, ahead of anything posted meanwhile.
			Log().debug("native messages: {} held until the new scene has started", batch.size() - i);
			std::lock_guard lock(queueMutex);
			queue.insert(queue.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i)),
				std::make_move_iterator(batch.end()));
			break;
		}
		DeliverOne(world, batch[i]);
	}
	world.Flush();
}

std::size_t NativeMessages::Pending() const
{
	std::lock_guard lock(queueMutex);
	return queue.size();
}

void NativeMessages::DeliverOne(World &world, const Message &message)
{
	GameObject *object = world.Find(message.objectName);
	if(!object)
	{
		Log().warn("native message {}.{} dropped: no object named \"{}\"", message.objectName, message.methodName,
			message.objectName);
		return;
	}
	bool notReceiver = false;
	for(const auto &component : object->Components())
	{
		const MethodInfo *method = component->Info().FindMethod(message.methodName);
		if(!method)
			continue;
		if(!method->receiver)
		{
			notReceiver = true;
			continue;
		}
		const Value argument[] = {Value(message.argument)};
		std::string what = "native message " + message.methodName;
		world.Guard(component.get(), what.c_str(), [&] { method->Invoke(*component, argument); });
		return;
	}
	if(notReceiver)
		Log().warn("native message {}.{} dropped: {} is not registered as a receiver on \"{}\"", message.objectName,
			message.methodName, message.methodName, object->Path());
	else
		Log().warn("native message {}.{} dropped: no component of \"{}\" has a method {}", message.objectName,
			message.methodName, object->Path(), message.methodName);
}

} // namespace engine
