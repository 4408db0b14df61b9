/*
 * Enabling the component sends a question to the native layer, and the reply, delivered by name to
 * setEmail, either hides the object or fills the label.
 */
#include "game/ads/EmailManager.h"

#include "game/ads/OpenAD.h"
#include "game/ads/ServiceButton.h"
#include "game/flow/Checked.h"
#include "game/framework/LanguageText.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Button.h"

namespace {

const std::string Prefix = "客服邮箱：";

} // namespace

void EmailManager::Describe(engine::ClassBuilder<EmailManager> &b)
{
	b.Field("EmailNum", &EmailManager::EmailNum)
		.Field("TestValue", &EmailManager::TestValue)
		.Field("EmailDomain", &EmailManager::EmailDomain)
		.Receiver("setEmail", &EmailManager::setEmail);
}

void EmailManager::OnEnable()
{
	// The method name sent here must equal the receiver name registered in Describe, by which the
	// answer finds its method.
	OpenAD::Instance().CallActivity(GetWorld(), "SetEmail", Owner().Name(), "setEmail", TestValue);
	if(engine::Button *button = Owner().TryGet<engine::Button>())
		button->SetEnabled(false);
}

void EmailManager::setEmail(std::string value)
{
	if(value == ServiceButton::Unavailable)
	{
		engine::Log().debug("{}: the native layer gives no customer-service address; hidden", LogName());
		Owner().SetActive(false);
		return;
	}
	LanguageText::Compose(flow::Need(EmailNum, "EmailManager's EmailNum"), Prefix, value + EmailDomain);
}
