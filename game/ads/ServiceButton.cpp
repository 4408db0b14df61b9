/*
 * Sends the service question on each showing, hooks the button's press to Open the first time, and
 * hides the object when Answer receives Unavailable.
 */
#include "game/ads/ServiceButton.h"

#include "game/ads/OpenAD.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Button.h"

void ServiceButton::OnEnable()
{
	// Sent before the early return below, so later showings ask again.
	OpenAD::Instance().CallActivity(GetWorld(), service.ask, Owner().Name(), service.answer, TestValue);
	// Once: the object is shown again and again, the handler must not pile up.
	if(FirstEnable)
		return;
	engine::Button &button = Owner().Get<engine::Button>();
	FirstEnable = true;
	const engine::Ref<ServiceButton> self(this);
	button.AddListener([self] { (*self).Open(); });
}

void ServiceButton::Answer(const std::string &value)
{
	// Other values are not examined further.
	if(value != Unavailable)
		return;
	engine::Log().debug("{}: the native layer has no {} service; hidden", LogName(), service.open);
	Owner().SetActive(false);
}

void ServiceButton::Open()
{
	OpenAD::Instance().CallActivity(GetWorld(), service.open);
}
