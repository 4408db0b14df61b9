#pragma once
// What the publisher's service buttons (more games, privacy policy, account
// deletion) share. Each time its object is shown, the button asks the
// native layer whether the service is there, telling it where to answer:
// this object's name and the answer method. An answer of "-1" hides the
// button until the scene reloads; any other answer leaves it as placed. A
// press asks the native layer to open the service's page. With no activity
// or no such method nothing answers, and the button stays as placed.
//
// The object's name is the address the native layer answers to, so it must
// be unique in the scene.

#include "engine/core/Describe.h"

#include <string>

class ServiceButton : public engine::Component {
public:
	/// Sent with the question; the native layer may use it for testing.
	std::string TestValue = "-1";
	/// The press handler has been added to the object's button.
	bool FirstEnable = false;

	/// The activity methods and the answer of one service.
	struct Service {
		/// Asked on every showing, with (object name, answer, TestValue).
		const char *ask;
		/// The receiver the native layer calls back.
		const char *answer;
		/// Opens the service's page; no arguments.
		const char *open;
	};

	/// The value the native layer sends for a service that is not there.
	static constexpr const char *Unavailable = "-1";

protected:
	explicit ServiceButton(const Service &service) : service(service) {}

	/// The fields every service button registers.
	template <class T>
	static void DescribeService(engine::ClassBuilder<T> &b)
	{
		b.template Field<std::string>("TestValue", &T::TestValue).template Field<bool>("FirstEnable", &T::FirstEnable);
	}

	void OnEnable() override;
	/// The native layer's answer.
	void Answer(const std::string &value);
	/// The press.
	void Open();

private:
	Service service;
};
