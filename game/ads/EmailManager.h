#pragma once
// The label with the customer-service address. Each time it is shown it asks
// the publisher's native layer for the address, telling it where to answer
// (this object's name and setEmail); the answer fills the label, or "-1"
// hides it until the scene reloads. Without an answer the label keeps the
// text it was given in the scene. The label is not a control: a button on
// its object is switched off.
//
// The object's name is the address the native layer answers to, so it must
// be unique in the scene.

#include "engine/core/Describe.h"
#include "engine/render/Text.h"

#include <string>

class EmailManager : public engine::Component {
public:
	static constexpr const char *ClassName = "EmailManager";
	static void Describe(engine::ClassBuilder<EmailManager> &b);

	engine::Ref<engine::Text> EmailNum;
	/// Sent with the question; the native layer may use it for testing.
	std::string TestValue = "-1";
	/// The domain part of the mailbox ("@..."), a setting of the content;
	/// the native layer supplies the part before it.
	std::string EmailDomain;

	/// The native layer's answer.
	void setEmail(std::string value);

protected:
	void OnEnable() override;
};
