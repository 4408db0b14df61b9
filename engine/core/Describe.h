#pragma once
// How classes describe themselves to the registry, and how field values move
// between C++ and JSON. FieldTraits<F> knows one field type: how to read it
// from data (with ContentError for a wrong shape), write it for the dump, and
// remap the references it holds when a tree is copied. Supported: bool, int,
// float, std::string, Vec2, Vec3, Color, enums (as int), Ref<GameObject>,
// Ref<SomeComponent>, records that describe themselves, and std::vector of
// any of these.

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

template <class F, class = void>
struct FieldTraits;

/// Plain records (rows of tables, palette entries) list their fields with a
/// RecordBuilder in a static Describe function, like components do.
template <class R>
class RecordBuilder {
public:
	struct Entry {
		std::string name;
		std::function<void(R &, const nlohmann::json &, LoadContext &)> read;
		std::function<nlohmann::json(const R &)> write;
		std::function<void(R &, const RefRemap &)> remap;
	};

	template <class F>
	RecordBuilder &Field(const char *name, F R::*member)
	{
		Entry entry{name,
			[member](R &record, const nlohmann::json &json, LoadContext &context) {
				FieldTraits<F>::Read(record.*member, json, context);
			},
			[member](const R &record) { return FieldTraits<F>::Write(record.*member); }, {}};
		if constexpr(FieldTraits<F>::HoldsRefs)
			entry.remap = [member](R &record, const RefRemap &map) { FieldTraits<F>::Remap(record.*member, map); };
		entries.push_back(std::move(entry));
		return *this;
	}

	std::vector<Entry> entries;
};

template <class R>
concept DescribedRecord = requires(RecordBuilder<R> &builder) { R::Describe(builder); };

template <class R>
const std::vector<typename RecordBuilder<R>::Entry> &RecordEntries()
{
	static const auto entries = [] {
		RecordBuilder<R> builder;
		R::Describe(builder);
		return builder.entries;
	}();
	return entries;
}

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> || std::is_same_v<F, std::string>>> {
	static constexpr bool HoldsRefs = false;
	static void Read(F &value, const nlohmann::json &json, LoadContext &)
	{
		bool ok;
		if constexpr(std::is_same_v<F, bool>)
			ok = json.is_boolean();
		else if constexpr(std::is_integral_v<F>)
			ok = json.is_number_integer();
		else if constexpr(std::is_floating_point_v<F>)
			ok = json.is_number();
		else
			ok = json.is_string();
		if(!ok)
			throw ContentError(std::string("expected ") + (std::is_same_v<F, bool> ? "a boolean"
				: std::is_integral_v<F> ? "an integer" : std::is_floating_point_v<F> ? "a number" : "a string")
				+ ", got " + json.dump());
		if constexpr(std::is_integral_v<F> && !std::is_same_v<F, bool>)
		{
			auto wide = json.get<long long>();
			if(wide < static_cast<long long>(std::numeric_limits<F>::min())
					|| wide > static_cast<long long>(std::numeric_limits<F>::max()))
				throw ContentError("integer out of range: " + json.dump());
			value = static_cast<F>(wide);
		}
		else if constexpr(std::is_floating_point_v<F>)
		{
			// A double beyond the float's range has no float value.
			auto wide = json.get<double>();
			if(!(std::abs(wide) <= static_cast<double>(std::numeric_limits<F>::max())))
				throw ContentError("number out of range: " + json.dump());
			value = static_cast<F>(wide);
		}
		else
			value = json.get<F>();
	}
	static nlohmann::json Write(const F &value) { return value; }
};

/// The values an enum field may take, First to Last; each enum used as a
/// field says so next to its declaration, so content cannot hold a value
/// no code handles.
template <class E>
struct EnumRange;

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
	static constexpr bool HoldsRefs = false;
	static void Read(F &value, const nlohmann::json &json, LoadContext &context)
	{
		int raw = 0;
		FieldTraits<int>::Read(raw, json, context);
		if(raw < EnumRange<F>::First || raw > EnumRange<F>::Last)
			throw ContentError("expected " + std::to_string(EnumRange<F>::First) + " to "
				+ std::to_string(EnumRange<F>::Last) + ", got " + json.dump());
		value = static_cast<F>(raw);
	}
	static nlohmann::json Write(const F &value) { return static_cast<int>(value); }
};

namespace detail {
void ReadFloats(float *out, int count, const nlohmann::json &json, const char *what);
}

template <>
struct FieldTraits<Vec2> {
	static constexpr bool HoldsRefs = false;
	static void Read(Vec2 &value, const nlohmann::json &json, LoadContext &) { detail::ReadFloats(&value.x, 2, json, "[x, y]"); }
	static nlohmann::json Write(const Vec2 &value) { return {value.x, value.y}; }
};

template <>
struct FieldTraits<Vec3> {
	static constexpr bool HoldsRefs = false;
	static void Read(Vec3 &value, const nlohmann::json &json, LoadContext &);
	static nlohmann::json Write(const Vec3 &value) { return {value.x, value.y, value.z}; }
};

template <>
struct FieldTraits<Color> {
	static constexpr bool HoldsRefs = false;
	/// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
	static void Read(Color &value, const nlohmann::json &json, LoadContext &);
	static nlohmann::json Write(const Color &value) { return {value.r, value.g, value.b, value.a}; }
};

template <class T>
struct FieldTraits<Ref<T>> {
	static constexpr bool HoldsRefs = true;
	/// An object path ("Canvas/Panel"), or null. For a component type the
	/// first such component on that object.
	static void Read(Ref<T> &value, const nlohmann::json &json, LoadContext &context)
	{
		if(json.is_null())
		{
			value = nullptr;
			return;
		}
		if(!json.is_string())
			throw ContentError("expected an object path, got " + json.dump());
		Ref<T> *target = &value;
		context.Resolve(json.get<std::string>(), [target](GameObject *object) {
			if constexpr(std::is_same_v<T, GameObject>)
				*target = object;
			else
			{
				T *component = object ? object->TryGet<T>() : nullptr;
				if(object && !component)
					throw ContentError("object \"" + object->Path() + "\" has no " + InfoOf<T>().name);
				*target = component;
			}
		});
	}
	static nlohmann::json Write(const Ref<T> &value)
	{
		T *target = value.Get();
		if(!target)
			return nullptr;
		if constexpr(std::is_same_v<T, GameObject>)
			return target->Path();
		else
			return target->Owner().Path();
	}
	static void Remap(Ref<T> &value, const RefRemap &map) { value = Ref<T>::FromSlot(map(value.SlotId())); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
	static constexpr bool HoldsRefs = FieldTraits<E>::HoldsRefs;
	static void Read(std::vector<E> &value, const nlohmann::json &json, LoadContext &context)
	{
		if(!json.is_array())
			throw ContentError("expected an array, got " + json.dump().substr(0, 80));
		// Sized first: elements may queue reference fix-ups by address.
		value.clear();
		value.resize(json.size());
		for(std::size_t i = 0; i < json.size(); ++i)
		{
			try
			{
				FieldTraits<E>::Read(value[i], json[i], context);
			}
			catch(const ContentError &error)
			{
				throw ContentError("[" + std::to_string(i) + "]: " + error.what());
			}
		}
	}
	static nlohmann::json Write(const std::vector<E> &value)
	{
		nlohmann::json array = nlohmann::json::array();
		for(const E &element : value)
			array.push_back(FieldTraits<E>::Write(element));
		return array;
	}
	static void Remap(std::vector<E> &value, const RefRemap &map)
	{
		if constexpr(HoldsRefs)
			for(E &element : value)
				FieldTraits<E>::Remap(element, map);
	}
};

template <DescribedRecord R>
struct FieldTraits<R> {
	static constexpr bool HoldsRefs = true;
	/// An object of named fields; absent fields keep their defaults.
	static void Read(R &value, const nlohmann::json &json, LoadContext &context)
	{
		if(!json.is_object())
			throw ContentError("expected an object, got " + json.dump().substr(0, 80));
		for(const auto &[key, item] : json.items())
		{
			const typename RecordBuilder<R>::Entry *found = nullptr;
			for(const auto &entry : RecordEntries<R>())
				if(entry.name == key)
					found = &entry;
			if(!found)
				throw ContentError("unknown field \"" + key + "\"");
			try
			{
				found->read(value, item, context);
			}
			catch(const ContentError &error)
			{
				throw ContentError(key + ": " + error.what());
			}
		}
	}
	static nlohmann::json Write(const R &value)
	{
		nlohmann::json object = nlohmann::json::object();
		for(const auto &entry : RecordEntries<R>())
			object[entry.name] = entry.write(value);
		return object;
	}
	static void Remap(R &value, const RefRemap &map)
	{
		for(const auto &entry : RecordEntries<R>())
			if(entry.remap)
				entry.remap(value, map);
	}
};

namespace detail {

template <class A>
constexpr ArgKind KindOf()
{
	using D = std::decay_t<A>;
	if constexpr(std::is_same_v<D, bool>)
		return ArgKind::Bool;
	else if constexpr(std::is_same_v<D, int>)
		return ArgKind::Int;
	else if constexpr(std::is_same_v<D, float>)
		return ArgKind::Float;
	else if constexpr(std::is_same_v<D, std::string>)
		return ArgKind::String;
	else
	{
		static_assert(std::is_same_v<D, GameObject *>, "methods reached by name take bool, int, float, string or GameObject*");
		return ArgKind::Object;
	}
}

template <class A>
std::decay_t<A> ArgValue(const Value &value)
{
	using D = std::decay_t<A>;
	if constexpr(std::is_same_v<D, float>)
		return std::holds_alternative<int>(value) ? static_cast<float>(std::get<int>(value)) : std::get<float>(value);
	else if constexpr(std::is_same_v<D, GameObject *>)
		return std::get<Ref<GameObject>>(value).Get();
	else
		return std::get<D>(value);
}

} // namespace detail

/// Passed to T::Describe(ClassBuilder<T> &) once, when the class is
/// registered.
template <class T>
class ClassBuilder {
public:
	explicit ClassBuilder(ClassInfo &info) : info(info) {}

	/// Execution order within each phase; lower runs first, default 0.
	ClassBuilder &Order(int order)
	{
		info.order = order;
		return *this;
	}

	template <class F>
	ClassBuilder &Field(const char *name, F T::*member)
	{
		FieldInfo field{name,
			[member](Component &c, const nlohmann::json &json, LoadContext &context) {
				FieldTraits<F>::Read(static_cast<T &>(c).*member, json, context);
			},
			[member](const Component &c) { return FieldTraits<F>::Write(static_cast<const T &>(c).*member); }, {}};
		if constexpr(FieldTraits<F>::HoldsRefs)
			field.remap = [member](Component &c, const RefRemap &map) {
				FieldTraits<F>::Remap(static_cast<T &>(c).*member, map);
			};
		info.fields.push_back(std::move(field));
		return *this;
	}

	/// A method reachable by name from delayed calls and bindings.
	template <class... A>
	ClassBuilder &Method(const char *name, void (T::*method)(A...))
	{
		Add(name, method, false);
		return *this;
	}

	/// A method that messages from the native layer may also reach.
	ClassBuilder &Receiver(const char *name, void (T::*method)(std::string))
	{
		Add(name, method, true);
		return *this;
	}

private:
	template <class... A>
	void Add(const char *name, void (T::*method)(A...), bool receiver)
	{
		MethodInfo entry;
		entry.name = name;
		entry.args = {detail::KindOf<A>()...};
		entry.receiver = receiver;
		entry.call = [method](Component &c, std::span<const Value> values) {
			Call(static_cast<T &>(c), method, values, std::index_sequence_for<A...>{});
		};
		info.methods.push_back(std::move(entry));
	}

	template <class... A, std::size_t... I>
	static void Call(T &target, void (T::*method)(A...), [[maybe_unused]] std::span<const Value> values, std::index_sequence<I...>)
	{
		(target.*method)(detail::ArgValue<A>(values[I])...);
	}

	ClassInfo &info;
};

template <class T>
concept DescribedComponent = requires(ClassBuilder<T> &builder) {
	{ T::ClassName } -> std::convertible_to<const char *>;
	T::Describe(builder);
};

template <class T>
const ClassInfo &InfoOf()
{
	static_assert(DescribedComponent<T>, "a component class needs static ClassName and Describe(ClassBuilder<T>&)");
	static const ClassInfo &info = [] () -> const ClassInfo & {
		bool created = false;
		ClassInfo &entry = Registry::Global().Entry(T::ClassName, created);
		if(created)
		{
			entry.name = T::ClassName;
			if constexpr(std::is_default_constructible_v<T>)
				entry.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
			if constexpr(std::is_copy_constructible_v<T>)
				entry.clone = [](const Component &source) {
					return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T &>(source)));
				};
			ClassBuilder<T> builder(entry);
			T::Describe(builder);
		}
		return entry;
	}();
	return info;
}

/// Registers a class now, so data can name it before code has used it.
template <class T>
void Register()
{
	(void)InfoOf<T>();
}

} // namespace engine
