#pragma once
// A scene object: name, tag, layer, active flag, a transform in a hierarchy
// and an ordered list of components. Objects are created and destroyed
// through their World; a destroyed object still answers until the end of the
// frame, then every Ref to it reads as absent.
//
// The transform is local position (x, y, z), z rotation in degrees and scale
// (x, y, z). World x and y compose through the parents' 2D affine maps;
// world z is the sum of the local z values. Children keep their order, and
// the checked accessors (Child, Get) throw GameError instead of handing out
// null, which ends the current callback by the failure rule.

#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
struct ClassInfo;

class GameObject {
public:
	GameObject(World &world, std::string name);
	GameObject(const GameObject &) = delete;
	GameObject &operator=(const GameObject &) = delete;
	~GameObject();

	World &GetWorld() const { return *world; }
	Slots::Id HandleId() const { return id; }

	const std::string &Name() const { return name; }
	void SetName(std::string value) { name = std::move(value); }
	const std::string &Tag() const { return tag; }
	void SetTag(std::string value) { tag = std::move(value); }
	bool CompareTag(std::string_view value) const { return tag == value; }
	/// 0 to 31.
	int Layer() const { return layer; }
	void SetLayer(int value);

	bool ActiveSelf() const { return activeSelf; }
	bool ActiveInHierarchy() const { return activeInHierarchy; }
	void SetActive(bool value);
	/// Destruction requested; it takes effect at the end of the frame.
	bool IsDestroying() const { return destroying; }
	/// A template (prefab) never wakes; only its copies do.
	bool IsTemplate() const { return dormant; }

	// Transform.
	Vec3 LocalPosition() const { return localPosition; }
	void SetLocalPosition(Vec3 value);
	float LocalRotation() const { return localRotation; }
	void SetLocalRotation(float degrees);
	Vec3 LocalScale() const { return localScale; }
	void SetLocalScale(Vec3 value);
	Vec3 Position() const;
	void SetPosition(Vec3 value);
	/// World z rotation in degrees.
	float Rotation() const;
	void SetRotation(float degrees);
	/// The product of the scales up the hierarchy.
	Vec3 LossyScale() const;
	const Affine2 &LocalToWorld() const;
	/// Asks the processor for the transform's memory ahead of a read, for
	/// loops over thousands of objects; changes nothing.
	void PrefetchTransform() const
	{
		__builtin_prefetch(&localPosition);
		__builtin_prefetch(&parent);
	}
	Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
	Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

	// Hierarchy.
	GameObject *Parent() const { return parent; }
	std::size_t ChildCount() const { return children.size(); }
	/// The child at index; GameError when out of range.
	GameObject &Child(std::size_t index) const;
	const std::vector<std::unique_ptr<GameObject>> &Children() const { return children; }
	int SiblingIndex() const;
	void SetSiblingIndex(int index);
	/// Moves under a new parent (null for a root), at the end of its
	/// children. With keepWorld the world position, rotation and scale stay.
	void SetParent(GameObject *newParent, bool keepWorld = true);
	bool IsDescendantOf(const GameObject &other) const;
	/// The descendant at a relative path "a/b/c", or null.
	GameObject *Find(std::string_view path) const;
	/// "root/child/grandchild".
	std::string Path() const;

	// Components.
	template <class T, class... Args>
	T &AddComponent(Args &&...args);
	/// Adds a component of a registered class by its registry entry.
	Component &AddComponent(const ClassInfo &info);
	/// Removal takes effect at the end of the frame.
	void RemoveComponent(Component &component);
	const std::vector<std::unique_ptr<Component>> &Components() const { return components; }

	template <class T>
	T *TryGet() const;
	/// The first component of type T; GameError when there is none.
	template <class T>
	T &Get() const;
	Component *TryGet(const ClassInfo &info) const;
	/// The first T on this object or a descendant, depth first; inactive
	/// objects are skipped unless asked for.
	template <class T>
	T *TryGetInChildren(bool includeInactive = false) const;
	template <class T>
	void GetAllInChildren(std::vector<T *> &out, bool includeInactive = false) const;

private:
	friend class World;

	Component &Attach(std::unique_ptr<Component> component, const ClassInfo &info);
	void MarkWorldDirty();
	void RefreshActive(bool parentActive);

	World *world;
	Slots::Id id;
	std::string name;
	std::string tag = "Untagged";
	int layer = 0;
	bool activeSelf = true;
	bool activeInHierarchy = true;
	bool destroying = false;
	bool dormant = false;
	bool kept = false;

	Vec3 localPosition;
	float localRotation = 0.f;
	Vec3 localScale{1.f, 1.f, 1.f};
	mutable Affine2 worldMatrix;
	mutable bool worldDirty = true;
	// The cosine and sine of the rotation they were worked out for (its bits,
	// so -0 and NaN are told apart): an object that moves without turning
	// does not pay for them again.
	mutable std::uint32_t turnBits = 0;
	mutable float turnCos = 1.f;
	mutable float turnSin = 0.f;

	GameObject *parent = nullptr;
	std::vector<std::unique_ptr<GameObject>> children;
	std::vector<std::unique_ptr<Component>> components;
};

template <class T>
T *GameObject::TryGet() const
{
	for(const auto &component : components)
		if(auto *typed = dynamic_cast<T *>(component.get()))
			return typed;
	return nullptr;
}

template <class T>
T &GameObject::Get() const
{
	T *found = TryGet<T>();
	if(!found)
		throw GameError("object \"" + Path() + "\" has no " + InfoOf<T>().name);
	return *found;
}

template <class T>
T *GameObject::TryGetInChildren(bool includeInactive) const
{
	if(!includeInactive && !activeInHierarchy)
		return nullptr;
	if(T *own = TryGet<T>())
		return own;
	for(const auto &child : children)
		if(T *found = child->TryGetInChildren<T>(includeInactive))
			return found;
	return nullptr;
}

template <class T>
void GameObject::GetAllInChildren(std::vector<T *> &out, bool includeInactive) const
{
	if(!includeInactive && !activeInHierarchy)
		return;
	for(const auto &component : components)
		if(auto *typed = dynamic_cast<T *>(component.get()))
			out.push_back(typed);
	for(const auto &child : children)
		child->GetAllInChildren(out, includeInactive);
}

template <class T, class... Args>
T &GameObject::AddComponent(Args &&...args)
{
	return static_cast<T &>(Attach(std::make_unique<T>(std::forward<Args>(args)...), InfoOf<T>()));
}

} // namespace engine

#include "engine/core/Describe.h"
