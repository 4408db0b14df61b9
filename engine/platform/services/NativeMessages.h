#pragma once
// Messages from the native layer to scene objects: the Android side reports
// a finished purchase, a closed ad or a permission answer by naming an
// object, a method and one string. The JNI layer posts from Java threads at
// any moment; the main loop delivers between frames, so handlers run like
// any other callback, on the main thread, with the scene at rest.
//
// A message reaches only a method the component class registered with
// ClassBuilder::Receiver: the native side cannot call arbitrary methods by
// name. One that reaches nothing is dropped with a warning naming the object
// and the method, since the sender is not there to be told.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class World;

class NativeMessages {
public:
	/// Queues a message; safe from any thread.
	/// objectName is an object's name or path ("Shop" or "Canvas/Shop").
	void Post(std::string objectName, std::string methodName, std::string argument);
	/// Delivers every queued message in the order posted, then applies the
	/// destruction the handlers asked for. Main thread, between frames only:
	/// GameError during a frame, and nothing is lost. Messages posted while
	/// delivery runs wait for the next call. Only a started scene receives:
	/// after a load (one a handler made included) the messages left wait,
	/// in order, until the new scene's first frame has run its starts.
	void Deliver(World &world);
	/// Messages waiting; safe from any thread.
	std::size_t Pending() const;

private:
	struct Message {
		std::string objectName;
		std::string methodName;
		std::string argument;
	};

	static void DeliverOne(World &world, const Message &message);

	// Java threads post while the main loop delivers; this is the one
	// structure the engine shares between threads.
	mutable std::mutex queueMutex;
	std::vector<Message> queue;
};

} // namespace engine
