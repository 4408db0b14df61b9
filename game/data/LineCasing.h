#pragma once
// A dark casing under a line, so that a pale line reads on every land: on
// the selection line's child it draws its own line along its parent's,
// wider, in its own colour and behind it. No one land colour sets off one
// line colour (the lands run from near white to navy), but a light core in
// a dark casing stands out on all of them.

#include "engine/core/Describe.h"
#include "engine/render/LineRenderer.h"

class LineCasing : public engine::Component {
public:
	static constexpr const char *ClassName = "LineCasing";
	static void Describe(engine::ClassBuilder<LineCasing> &b);

	/// World units of casing on each side of the line.
	float Border = .07f;

	/// Follows the parent's line: its ends, its visibility, its width.
	void Follow();

protected:
	void Awake() override;
	void LateUpdate() override;

private:
	engine::Ref<engine::LineRenderer> casing;
	engine::Ref<engine::LineRenderer> line;
};
