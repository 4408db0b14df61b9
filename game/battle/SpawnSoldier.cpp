/*
 * Runs an owned area: it grows a garrison, sends it out in waves and settles what arrives. Spawn
 * adds soldiers up to the cap; Attack stops it, launches through Launch and MySoldier, and ends in
 * AgainSoldierSpawn, which starts growth again. Arrivals enter through EnemyPlayerFunc and either
 * reinforce the area or go to ChangeValue, which removes a defender or changes the owner. A
 * capture is fed from the side record that MySoldier filled at launch. IsGameFinish is the area's
 * own guard after a capture, separate from the UIManager flag of the same name.
 */
#include "game/battle/SpawnSoldier.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/services/Vibration.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Carried.h"
#include "game/battle/SoldierAttack.h"
#include "game/control/Enemy.h"
#include "game/control/SelectArea.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/feel/MatchFeel.h"
#include "game/flow/UIManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int RowWidth = 4;
// The last group of a wave launches from the first three points only.
constexpr int RemainderWidth = 3;
// Bounds, in whole seconds, of an opponent's wait before it looks for a target.
constexpr int TimerMinSeconds = 10;
constexpr int TimerMaxSeconds = 15;

// A wave hosted by another component outlives nothing but may outlive this
// area in a torn-down scene: every step after a wait checks first.
SpawnSoldier &Alive(const engine::Ref<SpawnSoldier> &self)
{
	SpawnSoldier *area = self.Get();
	engine::Require(area != nullptr, "the area of a wave is gone");
	return *area;
}

} // namespace

void SpawnSoldier::Describe(engine::ClassBuilder<SpawnSoldier> &b)
{
	b.Field("Soldier", &SpawnSoldier::Soldier)
		.Field("SoldierCountTMP", &SpawnSoldier::SoldierCountTMP)
		.Field("PlayerIndex", &SpawnSoldier::PlayerIndex)
		.Field("SoldierCount", &SpawnSoldier::SoldierCount)
		.Field("MaxSoldierCount", &SpawnSoldier::MaxSoldierCount)
		.Field("FirstCount", &SpawnSoldier::FirstCount)
		.Field("NumberEnemyAttacking", &SpawnSoldier::NumberEnemyAttacking)
		.Field("SpawnTime", &SpawnSoldier::SpawnTime)
		.Field("IsSpawn", &SpawnSoldier::IsSpawn)
		.Field("SliderBar", &SpawnSoldier::SliderBar)
		.Field("MaxSoldierImg", &SpawnSoldier::MaxSoldierImg)
		.Field("Map", &SpawnSoldier::Map)
		.Field("ColorChangeTime", &SpawnSoldier::ColorChangeTime)
		.Field("TargetEnemy", &SpawnSoldier::TargetEnemy)
		.Field("SpawnPoints", &SpawnSoldier::SpawnPoints)
		.Field("MySprite", &SpawnSoldier::MySprite)
		.Field("SoldierSprite", &SpawnSoldier::SoldierSprite)
		.Field("enumerator", &SpawnSoldier::enumerator)
		.Field("AttackEnumator", &SpawnSoldier::AttackEnumator)
		.Field("Hover", &SpawnSoldier::Hover)
		.Field("IsEnemy", &SpawnSoldier::IsEnemy)
		.Field("shake", &SpawnSoldier::shake)
		.Field("IsGameFinish", &SpawnSoldier::IsGameFinish)
		.Field("FirstEnemy", &SpawnSoldier::FirstEnemy)
		.Field("levelIndex", &SpawnSoldier::levelIndex)
		.Field("AllLevelIndex", &SpawnSoldier::AllLevelIndex)
		.Field("attacktime", &SpawnSoldier::attacktime)
		.Field("TargetDirection", &SpawnSoldier::TargetDirection)
		.Field("Soldiers", &SpawnSoldier::Soldiers)
		.Field("count", &SpawnSoldier::count)
		.Field("AttackSecond", &SpawnSoldier::AttackSecond)
		.Field("IsAttacking", &SpawnSoldier::IsAttacking)
		.Field("EnemyPlayer", &SpawnSoldier::EnemyPlayer)
		.Field("attacking", &SpawnSoldier::attacking)
		.Field("enemySoldierCount", &SpawnSoldier::enemySoldierCount)
		.Field("FirstSoldier", &SpawnSoldier::FirstSoldier)
		.Method("GetPlayerSoldierCountValue", &SpawnSoldier::GetPlayerSoldierCountValue)
		.Method("GetMyPlayerSoldierCount", &SpawnSoldier::GetMyPlayerSoldierCount)
		.Method("GetEnemySoldierValue", &SpawnSoldier::GetEnemySoldierValue)
		.Method("SetMyAreaMapColor", &SpawnSoldier::SetMyAreaMapColor)
		.Method("startSpawnSoldier", &SpawnSoldier::startSpawnSoldier)
		.Method("GetVeriable", &SpawnSoldier::GetVeriable)
		.Method("AgainSoldierSpawn", &SpawnSoldier::AgainSoldierSpawn)
		.Method("ChangeValue", &SpawnSoldier::ChangeValue)
		.Method("IsFinishChange", &SpawnSoldier::IsFinishChange)
		.Method("ResetValue", &SpawnSoldier::ResetValue);
}

engine::SpriteRenderer &SpawnSoldier::Icon() const
{
	return Owner().Get<engine::SpriteRenderer>();
}

engine::Text &SpawnSoldier::FirstLabel() const
{
	engine::Text *label = Owner().TryGetInChildren<engine::Text>();
	engine::Require(label != nullptr, "area \"" + Owner().Path() + "\" has no count label");
	return *label;
}

void SpawnSoldier::ShowCount()
{
	(*SoldierCountTMP).text = std::to_string(SoldierCount);
}

// Holds a stored amount to MatchAmountLimit for the match and leaves the store as it is. The set
// remembers the keys already logged, so a key over the limit is reported once however often areas
// ask for it.
int SpawnSoldier::MatchAmount(const engine::KeyValueStore &store, const std::string &key, int defaultValue)
{
	const int stored = StoredAmount(store, key, defaultValue);
	if(stored <= MatchAmountLimit)
		return stored;
	static std::set<std::string> reported;
	if(reported.insert(key).second)
		engine::Log().info("profile key \"{}\" holds {}; a match takes {}", key, stored, MatchAmountLimit);
	return MatchAmountLimit;
}

// levelIndex and AllLevelIndex are filled in by Start, so the table lookups built on this belong
// after that point.
TuningInputs SpawnSoldier::Inputs() const
{
	const GameData &keys = GameData::Get();
	const engine::KeyValueStore &store = Profile(*this);
	TuningInputs in;
	in.mapIndex = levelIndex;
	in.level = AllLevelIndex;
	in.startUnits = MatchAmount(store, keys.StartUnitsCount, 10);
	in.produceRate = store.GetFloat(keys.PoduceSpeedTime, 1.f);
	in.bonus = MatchAmount(store, keys.EnemySoldierCount, 0);
	return in;
}

void SpawnSoldier::Start()
{
	SoldierCountTMP = &FirstLabel();
	ShowCount();
	shake = Owner().TryGet<Shake>();
	SoldierSprite = Icon().sprite;
	MaxSoldierImg = Owner().TryGetInChildren<engine::Image>();
	// KeepFullMarkerInSight moves the marker, so the authored place has to be saved before the
	// first move.
	if(MaxSoldierImg)
		FullMarkerHome = (*MaxSoldierImg).Owner().LocalPosition();
	// The territory leaves the area so the area's squeeze does not squeeze
	// it; it sits after the fixed-index children, so none of them shifts.
	(*Map).Owner().SetParent(Owner().Parent(), true);
	const GameData &keys = GameData::Get();
	levelIndex = StoredIndex(Profile(*this), keys.LevelIndex, SoldierCountData::Get().soldierCounts.size());
	AllLevelIndex = StoredAmount(Profile(*this), keys.AllLevelsIndex, 1);
	IsSpawn = true;
	GetPlayerSoldierCountValue();
	StartRoutine(VisualUpdate());
}

// A player area takes its icons and cap here, while its garrison and rate come from
// GetMyPlayerSoldierCount. An opponent takes garrison, cap and rate from the table, except that
// FirstEnemy, set when a neutral area is taken, leaves the garrison alone so the new owner is not
// given a start garrison.
void SpawnSoldier::GetPlayerSoldierCountValue()
{
	const SoldierCountData &table = SoldierCountData::Get();
	if(!IsEnemy)
	{
		const GameData &keys = GameData::Get();
		const ColorManager &colors = ColorManager::Get();
		const engine::KeyValueStore &store = Profile(*this);
		SoldierSprite = colors.SoldierIcon(StoredIndex(store, keys.SoldierIcon, colors.SoldierIconSprite.size()));
		MySprite = colors.PlayerIcon(StoredIndex(store, keys.PlayerIcon, colors.PlayerIconSprite.size()));
		Icon().sprite = MySprite;
		MaxSoldierCount = table.PlayerCap(Inputs());
		return;
	}
	StartValues values = table.EnemyStart(Inputs());
	if(!FirstEnemy)
	{
		SoldierCount = values.garrison;
		ShowCount();
	}
	MaxSoldierCount = values.cap;
	SpawnTime = values.rate;
}

void SpawnSoldier::GetMyPlayerSoldierCount()
{
	const GameData &keys = GameData::Get();
	IsSpawn = true;
	SoldierCountTMP = &FirstLabel();
	SoldierCount = MatchAmount(Profile(*this), keys.StartUnitsCount, 10);
	ShowCount();
	SpawnTime = Profile(*this).GetFloat(keys.PoduceSpeedTime, 1.2f);
}

// Works like the opponent half of GetPlayerSoldierCountValue, but with the table's refresh values,
// and it fetches the count label itself before showing the garrison.
void SpawnSoldier::GetEnemySoldierValue()
{
	StartValues values = SoldierCountData::Get().EnemyRefresh(Inputs());
	if(!FirstEnemy)
	{
		SoldierCount = values.garrison;
		SoldierCountTMP = &FirstLabel();
		ShowCount();
	}
	MaxSoldierCount = values.cap;
	SpawnTime = values.rate;
}

// The colours go into the territory as well as onto the screen, because MySoldier reads them from
// there for every soldier it launches. MySprite is not written here; GetVeriable copies it from
// the icon later.
void SpawnSoldier::SetMyAreaMapColor()
{
	const GameData &keys = GameData::Get();
	const ColorManager &colors = ColorManager::Get();
	const engine::KeyValueStore &store = Profile(*this);
	const MapColors &entry = colors.Entry(StoredIndex(store, keys.PlayerColor, colors.mapColors.size()));
	const std::string &icon = colors.PlayerIcon(StoredIndex(store, keys.PlayerIcon, colors.PlayerIconSprite.size()));
	const std::string &soldierIcon
		= colors.SoldierIcon(StoredIndex(store, keys.SoldierIcon, colors.SoldierIconSprite.size()));
	MapColor &map = *Map;
	map.FirstColor = entry.LightColor;
	map.DarkColor = entry.DarkColor;
	map.IconColor = entry.IconColor;
	map.Sprite().color = entry.LightColor;
	engine::SpriteRenderer &art = Icon();
	art.sprite = icon;
	art.color = map.IconColor;
	SoldierSprite = soldierIcon;
}

// Gives an opponent its first target timer along with its growth. An area taken from neutral skips
// this method: FirstColorChange calls GetVeriable directly and gets the timer from TakeControl.
void SpawnSoldier::startSpawnSoldier()
{
	if(IsEnemy && !IsGameFinish)
		AttackEnumator = StartRoutine(AttackTime());
	IsSpawn = true;
	GetVeriable();
}

// Needs Map to be set and a child tagged Points with at least four children, since a full row
// launches from points 0 to 3. If several children carry the tag, the last one is used. The icon
// must already show its final sprite, because MySprite is copied from it and travels with each
// soldier.
void SpawnSoldier::GetVeriable()
{
	SoldierCountTMP = &FirstLabel();
	const engine::GameObject *holder = nullptr;
	for(const auto &child : Owner().Children())
		if(child->CompareTag("Points"))
			holder = child.get();
	engine::Require(holder != nullptr, "area \"" + Owner().Path() + "\" has no child tagged Points");
	// Appended, not replaced: a second call lists every point twice, and
	// waves keep using the first four.
	for(const auto &point : holder->Children())
		SpawnPoints.emplace_back(*point);
	engine::SpriteRenderer &art = Icon();
	MySprite = art.sprite;
	art.color = (*Map).IconColor;
	enumerator = StartRoutine(Spawn());
}

// The wait comes before the count: at a rate of 2 the first new soldier appears after .5 s. At the
// cap the routine ends instead of idling, so further growth needs a new start from GetVeriable or
// AgainSoldierSpawn.
engine::Routine SpawnSoldier::Spawn()
{
	// The interval is fixed when the routine begins; a later rate reaches
	// the next routine only.
	const float interval = 1.f / SpawnTime;
	if(IsEnemy)
		UIManager::Get().IsLastSoldier = false;
	while(true)
	{
		if(SoldierCount >= MaxSoldierCount)
		{
			attacking = true;
			co_return;
		}
		// This is the manager's flag, which ends growth; the area's own IsGameFinish does not, so
		// a freshly captured area grows during its guard time.
		if(UIManager::Get().IsGameFinish)
			co_return;
		co_await engine::Seconds(interval);
		++SoldierCount;
		ShowCount();
		// Growth reports 1 for the side, and ChangeValue takes 1 off for a lost defender and 1 for
		// the attacker spent on it. Launching and reinforcing report nothing, because the soldier
		// only moves within its side.
		UIManager::Get().BarFillAmount(PlayerIndex, 1);
	}
}

// Passes the territory the filled share of the cap each frame: 5 of 20 gives .25. Reinforcements
// can lift it above 1, as 24 of 20 gives 1.2.
engine::Routine SpawnSoldier::VisualUpdate()
{
	while(true)
	{
		if(UIManager::Get().IsGameFinish)
			co_return;
		co_await engine::NextFrame();
		// A cap of 0 would make the share undefined; such an area shows full
		// once it holds anyone.
		float share = MaxSoldierCount > 0 ? static_cast<float>(SoldierCount) / static_cast<float>(MaxSoldierCount)
			: SoldierCount > 0 ? 1.f : 0.f;
		(*Map).DarkColorChange(share);
	}
}

void SpawnSoldier::Update()
{
	if(!IsEnemy)
	{
		// This clock clears a player area's wave flag if Attack has not done so by then. It runs
		// with the growth rate: at a rate of 2 it gains 2 per second toward WaveFlagLimit.
		if(AttackSecond)
			attacktime += GetWorld().DeltaTime() * SpawnTime;
		if(attacktime >= WaveFlagLimit)
		{
			attacktime = 0.f;
			AttackSecond = false;
		}
	}
	const bool full = SoldierCount >= MaxSoldierCount;
	(*MaxSoldierImg).SetEnabled(full);
	if(full)
		KeepFullMarkerInSight();

	const engine::Input *input = GetWorld().TryService<engine::Input>();
	// The key makes opponents look for a target at once, under the same conditions that AttackTime
	// checks after its wait.
	if(input && input->KeyPressed(engine::Key::DevL) && Owner().Layer() == BattleLayer::Opponent && !IsGameFinish)
		if(Enemy *enemy = Carried<Enemy>(Owner()))
			enemy->TargetEnemyFind();
}

void SpawnSoldier::KeepFullMarkerInSight()
{
	engine::GameObject &marker = (*MaxSoldierImg).Owner();
	const UIManager *ui = UIManager::Instante.Get();
	const engine::Camera *camera = engine::Camera::Main(GetWorld());
	// The image may sit on the area itself, and moving the marker would then move the area.
	if(&marker == &Owner() || !ui || !camera)
		return;
	const engine::Rect field = ui->FieldInSight(*camera);
	// The area's squeeze is left out: a marker on the edge of the field
	// would flicker between two places with every hit.
	const engine::Vec2 centre = Owner().Position().XY();
	const engine::Vec3 size = marker.LocalScale();
	const engine::Vec2 half = (*MaxSoldierImg).worldSize * .5f;
	// Half the drawn size. A negative scale mirrors the image, and without fabs it would turn the
	// extent negative and let a marker outside the field pass the test.
	const engine::Vec2 extent{std::fabs(half.x * size.x), std::fabs(half.y * size.y)};
	// The authored place first, then the one below it, then the other side.
	for(engine::Vec2 mirror : {engine::Vec2{1.f, 1.f}, engine::Vec2{1.f, -1.f}, engine::Vec2{-1.f, 1.f}, engine::Vec2{-1.f, -1.f}})
	{
		// With the area at x 4, a home offset of 1 and an extent of .3, the marker reaches 5.3. If
		// the field ends at 5, both places on that side fail and the mirrored offset -1 puts the
		// marker at 3, from 2.7 to 3.3.
		const engine::Vec3 at{FullMarkerHome.x * mirror.x, FullMarkerHome.y * mirror.y, FullMarkerHome.z};
		const engine::Vec2 middle = centre + at.XY();
		if(middle.x - extent.x >= field.min.x && middle.x + extent.x <= field.max.x && middle.y - extent.y >= field.min.y
			&& middle.y + extent.y <= field.max.y)
		{
			marker.SetLocalPosition(at);
			return;
		}
	}
	// No place fits whole, so the marker returns to its authored one.
	marker.SetLocalPosition(FullMarkerHome);
}

void SpawnSoldier::OnPointerOver()
{
	Hover = true;
}

void SpawnSoldier::OnPointerExit()
{
	Hover = false;
}

// Sends out the garrison in rows of four, then up to three more. With 11 soldiers, 11 / 4 gives 2
// rows for 8 of them and the last group takes 3; with only 3 there is no row and they leave at
// once. The number of rows is fixed at the start, but each launch checks the live count, since
// hostile arrivals can shrink the garrison during the pauses.
engine::Routine SpawnSoldier::Attack(engine::Ref<engine::GameObject> target)
{
	const engine::Ref<SpawnSoldier> self(this);
	// An empty area leaves before the growth routine is stopped, so it keeps growing.
	if(SoldierCount < 1)
		co_return;
	AttackSecond = true;
	enumerator.Stop();
	if(IsGameFinish)
		co_return;
	TargetEnemy = target;
	if(!IsEnemy)
		TargetDirection = (*target).Position() - Owner().Position();
	IsSpawn = false;
	// count stays at the wave's size, which goes into each soldier's record, while FirstCount
	// falls by one with each launch.
	count = FirstCount = NumberEnemyAttacking = SoldierCount;

	const engine::Seconds pause(RowPause);
	int rows = FirstCount / RowWidth;
	for(int row = 0; row < rows; ++row)
	{
		for(int point = 0; point < RowWidth; ++point)
		{
			SpawnSoldier &area = Alive(self);
			// Setting rows to 0 ends the outer loop after this row's pause; the remaining points
			// of the row meet the same condition and launch nothing.
			if(area.IsGameFinish || area.SoldierCount < 1)
				rows = 0;
			else
				area.Launch(point);
		}
		co_await pause;
	}

	SpawnSoldier &area = Alive(self);
	if(area.SoldierCount < 1 || area.IsGameFinish)
	{
		area.AttackSecond = false;
		co_await pause;
	}
	else
	{
		for(int point = 0; point < RemainderWidth; ++point)
			if(!area.IsGameFinish && area.SoldierCount >= 1)
				area.Launch(point);
		co_await pause;
		Alive(self).AttackSecond = false;
		co_await pause;
	}

	// IsEnemy is read now and not at the start of the wave, because a capture during a pause may
	// have replaced SelectArea with Enemy, and MustCarry throws when the component is not there.
	SpawnSoldier &done = Alive(self);
	if(!done.IsEnemy)
		MustCarry<SelectArea>(done.Owner()).IsClick = false;
	done.IsSpawn = true;
	done.IsAttacking = false;
	done.AgainSoldierSpawn();
}

void SpawnSoldier::Launch(int point)
{
	engine::Require(point >= 0 && point < static_cast<int>(SpawnPoints.size()),
		"area \"" + Owner().Path() + "\" has no launch point " + std::to_string(point));
	engine::GameObject &from = *SpawnPoints[static_cast<std::size_t>(point)];
	engine::GameObject &copy = GetWorld().Instantiate(*Soldier, from.Position());
	copy.SetRotation(0.f);
	MySoldier(copy.Get<SoldierAttack>());
	--FirstCount;
	if(!IsEnemy)
		SoundManager::Get().MoveSoldierPlay();
	// From the first launch on, GetTargetDirection redirects the wave under way instead of
	// starting a second one beside it.
	IsAttacking = true;
}

// Makes a fresh copy of the template one of this area's soldiers. The side data is copied at
// launch, so the soldier keeps its side even if its home area is captured while it marches.
void SpawnSoldier::MySoldier(SoldierAttack &soldierAttack)
{
	engine::GameObject &object = soldierAttack.Owner();
	Soldiers.emplace_back(object);
	UIManager::Get().Marching(PlayerIndex).movingPlayers.emplace_back(object);

	const MapColor &map = *Map;
	engine::SpriteRenderer &art = object.Get<engine::SpriteRenderer>();
	art.sprite = SoldierSprite;
	art.color = map.IconColor;

	// An opponent aims each soldier from the area; a player wave shares the
	// direction the drag gave it, which a redirect may change mid-wave.
	if(IsEnemy)
		soldierAttack.direction = (*TargetEnemy).Position() - Owner().Position();
	else
		soldierAttack.direction = TargetDirection;
	soldierAttack.target = TargetEnemy;
	soldierAttack.tag = Owner().Tag();

	::Soldier &record = soldierAttack.soldier;
	record.soldierLayer = Owner().Layer();
	record.tag = Owner().Tag();
	record.MaxSoldierCount = MaxSoldierCount;
	record.SpawnTime = SpawnTime;
	record.PlayerIcon = MySprite;
	record.LightColor = map.FirstColor;
	record.DarkColor = map.DarkColor;
	record.IconColor = map.IconColor;
	record.NumberEnemyAttacking = count;
	// Must match the marching list the soldier was added to above, since SoldierAttack and
	// CircleCollider use this number to take it out again.
	record.PlayerIndex = PlayerIndex;
	record.soldier = Soldier;
	record.SoldierIcon = SoldierSprite;

	SoldierCount = std::max(SoldierCount - 1, 0);
	ShowCount();
	engine::Log().debug("{} launched a soldier", Owner().Name());
}

// During a wave the new target reaches only the soldiers still to be launched; those already
// marching keep the target and direction MySoldier gave them.
void SpawnSoldier::GetTargetDirection(engine::Ref<engine::GameObject> target)
{
	TargetEnemy = target;
	TargetDirection = (*target).Position() - Owner().Position();
	if(!IsAttacking)
		StartRoutine(Attack(target));
}

engine::Routine SpawnSoldier::AttackTime()
{
	const int seconds = GetWorld().GetRandom().Range(TimerMinSeconds, TimerMaxSeconds + 1);
	co_await engine::Seconds(static_cast<float>(seconds));
	// Checked after the wait, because the area may have changed hands meanwhile. The timer fires
	// once; the next one comes with AgainSoldierSpawn, for instance when a wave ends.
	if(Owner().Layer() == BattleLayer::Opponent && !IsGameFinish)
		if(Enemy *enemy = Carried<Enemy>(Owner()))
			enemy->TargetEnemyFind();
}

// The old routine is stopped first, or two would grow the garrison at double speed. Cap, rate and
// IsEnemy must be set before the call, as Spawn reads them in its first step.
void SpawnSoldier::AgainSoldierSpawn()
{
	enumerator.Stop();
	enumerator = StartRoutine(Spawn());
	if(IsEnemy)
		AttackEnumator = StartRoutine(AttackTime());
	else
		TargetEnemy = nullptr;
}

void SpawnSoldier::EnemyPlayerFunc(engine::GameObject &soldierObject)
{
	SoldierAttack &arrived = soldierObject.Get<SoldierAttack>();
	// The soldier has its side's tag by now, since TagSelect sets it just before switching on the
	// contact shape that lets the soldier be caught.
	if(soldierObject.Tag() == Owner().Tag())
	{
		engine::Log().debug("{} reinforced by {}", Owner().Name(), soldierObject.Name());
		// No cap: reinforcements may fill an area past it.
		++SoldierCount;
		ShowCount();
		(*shake).ShakeFunc();
		if(SoldierCount >= MaxSoldierCount)
			attacking = true;
		if(!IsEnemy)
		{
			SoundManager::Get().DamageSoundPlay();
			MustCarry<SelectArea>(Owner()).Target = nullptr;
		}
		return;
	}
	EnemyPlayer = arrived.soldier;
	// Remembered because ChangeValue may flip IsEnemy. AreaAttacked is for a player area that was
	// hit and held; a lost one is reported through AreaTaken.
	const bool defending = !IsEnemy;
	ChangeValue();
	if(defending && !IsEnemy)
		MatchFeel::AreaAttacked(*this);
	if(soldierObject.CompareTag("Player"))
	{
		SoundManager::Get().DamageSoundPlay();
		GetWorld().Service<engine::Vibration>().Pulse();
	}
}

// Unlike a neutral area, an owned one survives the loss of its last soldier and falls to the next
// hostile arrival: without growth, a garrison of 3 takes 4 attackers. A hit on an empty area
// during the guard time costs the attacker but changes no owner.
void SpawnSoldier::ChangeValue()
{
	UIManager &monitor = UIManager::Get();
	monitor.BarFillAmount(EnemyPlayer.PlayerIndex, -1);
	if(SoldierCount > 0)
	{
		--SoldierCount;
		ShowCount();
		monitor.BarFillAmount(PlayerIndex, -1);
	}
	else if(!IsGameFinish)
	{
		IsGameFinish = true;
		const int from = PlayerIndex;
		// Has to run while PlayerIndex still names the losing side; the matching increase comes
		// after it names the new one.
		monitor.SliderBarValueDecrease(PlayerIndex);
		const ::Soldier record = EnemyPlayer;
		// No timer is asked for, because AgainSoldierSpawn below starts one for an opponent and
		// the area would end up with two. The call comes early since it sets IsEnemy, which the
		// rest of the capture reads.
		TakeControl(record.soldierLayer, false);
		Owner().SetLayer(record.soldierLayer);
		Owner().SetTag(record.tag);
		MySprite = record.PlayerIcon;
		engine::SpriteRenderer &art = Icon();
		art.sprite = MySprite;
		SoldierSprite = record.SoldierIcon;
		MaxSoldierCount = record.MaxSoldierCount;
		SpawnTime = record.SpawnTime;
		PlayerIndex = record.PlayerIndex;
		MapColor &map = *Map;
		map.Sprite().color = record.LightColor;
		map.FirstColor = record.LightColor;
		map.IconColor = record.IconColor;
		map.DarkColor = record.DarkColor;
		art.color = map.IconColor;
		attacking = false;
		if(!IsEnemy)
			monitor.IsLastSoldier = false;
		monitor.SliderBarValueIncrease(PlayerIndex);
		MatchFeel::AreaTaken(*this, from);
		EnemyPlayer = ::Soldier();
		// Until this call comes, IsGameFinish blocks another capture and keeps a wave already
		// under way from launching the new owner's soldiers.
		Invoke("IsFinishChange", CaptureGuardTime);
		// The capturing soldier is spent: the new owner starts from 0.
		AgainSoldierSpawn();
	}
	(*shake).ShakeFunc();
}

// Swaps the control component to suit the new owner's layer. Nothing changes when the right one is
// already there, as when one opponent takes an area from another, because opponents share a layer.
void SpawnSoldier::TakeControl(int layer, bool startTimer)
{
	engine::GameObject &area = Owner();
	if(layer == BattleLayer::Player && !Carried<SelectArea>(area))
	{
		area.AddComponent<SelectArea>();
		if(Enemy *enemy = Carried<Enemy>(area))
			area.RemoveComponent(*enemy);
		IsEnemy = false;
	}
	else if(layer == BattleLayer::Opponent && !Carried<Enemy>(area))
	{
		// The line goes before its component, or a drag under way would
		// leave it drawn on an opponent's area.
		SelectArea *selection = Carried<SelectArea>(area);
		if(selection)
			selection->ResetLine();
		area.AddComponent<Enemy>();
		if(selection)
			area.RemoveComponent(*selection);
		IsEnemy = true;
		if(startTimer)
			StartRoutine(AttackTime());
	}
}

// Takes over a neutral area for the side in the record. EmptyArea calls this right after adding
// the component, so it finds the territory and label itself. The territory must still be a child
// of the area, where Start will later take it out.
void SpawnSoldier::FirstColorChange(const ::Soldier &record)
{
	SoldierCount = 0;
	EnemyPlayer = record;
	Soldier = record.soldier;
	MapColor *territory = Owner().TryGetInChildren<MapColor>();
	engine::Require(territory != nullptr, "area \"" + Owner().Path() + "\" has no territory");
	Map = territory;
	territory->FirstColor = record.LightColor;
	territory->IconColor = record.IconColor;
	engine::SpriteRenderer &ground = territory->Sprite();
	ground.materialColor = {1.f, 1.f, 1.f, 1.f};
	ground.color = record.LightColor;
	engine::SpriteRenderer &art = Icon();
	art.color = territory->IconColor;
	MySprite = record.PlayerIcon;
	art.sprite = MySprite;
	territory->DarkColor = record.DarkColor;
	MaxSoldierCount = record.MaxSoldierCount;
	PlayerIndex = record.PlayerIndex;
	SpawnTime = record.SpawnTime;
	Owner().SetLayer(record.soldierLayer);
	Owner().SetTag(record.tag);
	UIManager &monitor = UIManager::Get();
	monitor.SliderBarValueIncrease(record.PlayerIndex);
	// The timer is asked for here because this path does not go through AgainSoldierSpawn.
	TakeControl(record.soldierLayer, true);
	monitor.SoldierAreas.emplace_back(*this);
	// Comes after the side data is in place, because it starts Spawn, which reads the cap, the
	// rate and IsEnemy.
	GetVeriable();
	// A neutral area has no side number to pass as the loser, so -1 takes its place.
	MatchFeel::AreaTaken(*this, -1);
}

// Ends the guard time that ChangeValue began, after which the area can launch and be captured
// again.
void SpawnSoldier::IsFinishChange()
{
	IsGameFinish = false;
}

// Growth stays off until GetVeriable or AgainSoldierSpawn starts it again; a wave under way does
// that when it ends.
void SpawnSoldier::ResetValue()
{
	enumerator.Stop();
}
