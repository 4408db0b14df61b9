/*
 * Keeps the object tree: an object is owned by its parent's child list or by a list in the world,
 * and owns its components and children in turn. Local transform values are the source; setters
 * mark the subtree dirty and LocalToWorld rebuilds matrices on demand. Activity is cached per
 * object and pushed down the tree by RefreshActive, which notifies the world of changes. SetParent
 * has to keep ownership, transforms and activity in step.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

GameObject::GameObject(World &world, std::string name) : world(&world), id(Slots::Acquire(this)), name(std::move(name))
{
}

GameObject::~GameObject()
{
	// Components first: their destructors may still look at the object.
	components.clear();
	children.clear();
	// Released last, so the id stays taken while components and children are being destroyed.
	Slots::Release(id);
}

void GameObject::SetLayer(int value)
{
	Require(value >= 0 && value <= 31, "layer " + std::to_string(value) + " of \"" + Path() + "\" is not 0 to 31");
	layer = value;
}

void GameObject::SetActive(bool value)
{
	if(activeSelf == value)
		return;
	activeSelf = value;
	// A root has no parent to switch it off, so it counts as having an active one.
	RefreshActive(parent ? parent->activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive)
{
	bool now = parentActive && activeSelf;
	// Children depend only on this combined state, so when it is unchanged the whole subtree can
	// be left alone.
	if(now == activeInHierarchy)
		return;
	// Stored before the world is told, so callbacks see the new state. The loop below passes on
	// the field, not the local result, in case a callback switched this object again.
	activeInHierarchy = now;
	if(now)
		world->ObjectActivated(*this);
	else
		world->ObjectDeactivated(*this);
	// By index: a callback may have re-parented a child.
	for(std::size_t i = 0; i < children.size(); ++i)
		children[i]->RefreshActive(activeInHierarchy);
}

void GameObject::MarkWorldDirty()
{
	// A dirty object's descendants are dirty already.
	if(worldDirty)
		return;
	// The early exit relies on LocalToWorld cleaning a parent before its child: a clean object
	// never sits under a dirty one.
	worldDirty = true;
	for(const auto &child : children)
		child->MarkWorldDirty();
}

void GameObject::SetLocalPosition(Vec3 value)
{
	localPosition = value;
	MarkWorldDirty();
}

void GameObject::SetLocalRotation(float degrees)
{
	localRotation = degrees;
	MarkWorldDirty();
}

void GameObject::SetLocalScale(Vec3 value)
{
	localScale = value;
	MarkWorldDirty();
}

const Affine2 &GameObject::LocalToWorld() const
{
	if(worldDirty)
	{
		// memcpy, not std::bit_cast, which the browser build's library lacks.
		std::uint32_t bits = 0;
		// The bits of the angle are the cache key, so moving or scaling an object does not
		// recompute its sine and cosine.
		std::memcpy(&bits, &localRotation, sizeof bits);
		if(bits != turnBits)
		{
			const float radians = localRotation * DegToRad;
			turnCos = std::cos(radians);
			turnSin = std::sin(radians);
			turnBits = bits;
		}
		// Affine2::Trs with the kept cosine and sine.
		const Affine2 local{turnCos * localScale.x, turnSin * localScale.x, -turnSin * localScale.y,
			turnCos * localScale.y, localPosition.x, localPosition.y};
		// The recursion refreshes dirty ancestors first; a root's local matrix is already its
		// world matrix.
		worldMatrix = parent ? parent->LocalToWorld() * local : local;
		worldDirty = false;
	}
	return worldMatrix;
}

Vec3 GameObject::Position() const
{
	const Affine2 &m = LocalToWorld();
	// The matrix is 2D, so depth is a plain sum up the chain, untouched by scale or rotation: 1
	// under a parent at 2 gives 3.
	float z = localPosition.z;
	for(const GameObject *up = parent; up; up = up->parent)
		z += up->localPosition.z;
	return {m.tx, m.ty, z};
}

void GameObject::SetPosition(Vec3 value)
{
	if(!parent)
	{
		SetLocalPosition(value);
		return;
	}
	// x and y go back through the parent's inverse matrix, while z is only a difference: world 5
	// under a parent at 2 is stored as 3.
	Vec2 local = parent->LocalToWorld().Inverse().Apply(value.XY());
	SetLocalPosition({local.x, local.y, value.z - parent->Position().z});
}

float GameObject::Rotation() const
{
	float degrees = localRotation;
	for(const GameObject *up = parent; up; up = up->parent)
		degrees += up->localRotation;
	return degrees;
}

void GameObject::SetRotation(float degrees)
{
	// Inverts the sum in Rotation: world 90 under a parent at 30 stores 60.
	SetLocalRotation(parent ? degrees - parent->Rotation() : degrees);
}

Vec3 GameObject::LossyScale() const
{
	// Multiplied axis by axis, without regard to rotations between the levels.
	Vec3 scale = localScale;
	for(const GameObject *up = parent; up; up = up->parent)
		scale = {scale.x * up->localScale.x, scale.y * up->localScale.y, scale.z * up->localScale.z};
	return scale;
}

GameObject &GameObject::Child(std::size_t index) const
{
	// The message is built only when the check fails: this runs every frame.
	if(index >= children.size())
		throw GameError("object \"" + Path() + "\" has no child " + std::to_string(index) + " (it has "
			+ std::to_string(children.size()) + ")");
	return *children[index];
}

int GameObject::SiblingIndex() const
{
	const auto &siblings = world->SiblingsOf(const_cast<GameObject &>(*this));
	for(std::size_t i = 0; i < siblings.size(); ++i)
		if(siblings[i].get() == this)
			return static_cast<int>(i);
	return -1;
}

void GameObject::SetSiblingIndex(int index)
{
	auto &siblings = world->SiblingsOf(*this);
	int from = SiblingIndex();
	// The index is the final place after the move: in A, B, C, moving A to 2 first leaves B, C and
	// then inserts at the end. Values out of range go to the nearest end.
	int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
	if(from < 0 || from == to)
		return;
	auto self = std::move(siblings[from]);
	siblings.erase(siblings.begin() + from);
	siblings.insert(siblings.begin() + to, std::move(self));
}

bool GameObject::IsDescendantOf(const GameObject &other) const
{
	for(const GameObject *up = parent; up; up = up->parent)
		if(up == &other)
			return true;
	return false;
}

void GameObject::SetParent(GameObject *newParent, bool keepWorld)
{
	if(newParent == parent)
		return;
	// The checks come before their messages: every copy of a prefab placed
	// under a parent passes through here.
	if(newParent == this || (newParent && newParent->IsDescendantOf(*this)))
		throw GameError("cannot move \"" + Path() + "\" under itself");
	if(newParent && newParent->dormant != dormant)
		throw GameError("cannot move \"" + Path() + "\" between a template and the scene");

	// World values are taken before the move, since they depend on the old parent.
	Vec3 position = Position();
	float rotation = Rotation();
	Vec3 scale = LossyScale();

	// From the back: an object moved is most often the one just made.
	auto &from = world->SiblingsOf(*this);
	// base() points one past the element found in reverse, hence the minus one. The object must be
	// in its sibling list, as the result is used unchecked.
	auto it = std::find_if(from.rbegin(), from.rend(), [this](const auto &p) { return p.get() == this; }).base() - 1;
	// Ownership is held here between the two lists, so erasing the empty entry does not destroy
	// the object.
	auto self = std::move(*it);
	from.erase(it);
	auto &to = newParent ? newParent->children : (dormant ? world->templates : world->roots);
	to.push_back(std::move(self));
	parent = newParent;
	// The local values are unchanged, but the matrix was built from the old parent.
	MarkWorldDirty();

	if(keepWorld)
	{
		SetPosition(position);
		SetRotation(rotation);
		Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1.f, 1.f, 1.f};
		// World scale 6 under a parent of 2 becomes 3. A zero parent scale cannot be divided out,
		// so the world value is stored as it is.
		auto divide = [](float a, float b) { return b != 0.f ? a / b : a; };
		SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
	}
	// Left until last, so activation callbacks find the object in its new place with its final
	// transform.
	RefreshActive(parent ? parent->activeInHierarchy : true);
}

GameObject *GameObject::Find(std::string_view path) const
{
	// An empty path returns this object itself. Each segment takes the first child of that name
	// and does not go back: with two children "A", "A/B" searches only the first.
	const GameObject *current = this;
	while(!path.empty() && current)
	{
		std::size_t slash = path.find('/');
		std::string_view segment = path.substr(0, slash);
		path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
		const GameObject *next = nullptr;
		for(const auto &child : current->children)
			if(child->name == segment)
			{
				next = child.get();
				break;
			}
		current = next;
	}
	return const_cast<GameObject *>(current);
}

std::string GameObject::Path() const
{
	return parent ? parent->Path() + "/" + name : name;
}

Component &GameObject::AddComponent(const ClassInfo &info)
{
	Require(static_cast<bool>(info.create), "class " + info.name + " cannot be created from data");
	return Attach(info.create(), info);
}

Component &GameObject::Attach(std::unique_ptr<Component> component, const ClassInfo &info)
{
	Component &added = *component;
	// The links and sequence are set before the component is listed and awakened, because its
	// callbacks may reach for its owner or world.
	added.owner = this;
	added.info = &info;
	added.sequence = world->NextSequence();
	++info.attached;
	components.push_back(std::move(component));
	if(!dormant && activeInHierarchy && !world->loading)
	{
		world->AwakeComponent(added);
		// Checked again because Awake may have disabled the component or deactivated the object.
		if(added.enabled && activeInHierarchy)
			world->ComponentEnabled(added);
	}
	return added;
}

void GameObject::RemoveComponent(Component &component)
{
	Require(component.owner == this, "component is not on \"" + Path() + "\"");
	world->QueueRemoval(component);
}

Component *GameObject::TryGet(const ClassInfo &info) const
{
	// Compares class records by address, so a derived class does not match its base; the earliest
	// added match wins.
	for(const auto &component : components)
		if(component->info == &info)
			return component.get();
	return nullptr;
}

} // namespace engine
