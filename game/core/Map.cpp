/*
 * Prepares an arena and then answers questions about its fighters. Awake sets the radius, water
 * and navigation mesh, subscribes to the game's state and starts the repeating crown check. Reset,
 * called by Game once the arena is in place, runs the spawners, collects the fighters they leave,
 * gives the first to PLAYER and has InitCharacters name them all. The list _characters filled
 * there is shared by the living-fighter queries, the state forwarding and the crown check.
 */
#include "game/core/Map.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/WaterSurfaceRenderer.h"
#include "game/characters/Character.h"
#include "game/core/Generator.h"
#include "game/core/Player.h"
#include "game/core/VdArrayExtensions.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponsGeneration.h"

// "CheckCrown" is also the string Awake passes to InvokeRepeating, so the two must stay the same.
ENGINE_REFLECT(Map) {
  t.Field("noBorder", &Map::noBorder);
  t.Field("positions", &Map::positions);
  t.Field("weaponSpots", &Map::weaponSpots);
  t.Field("excludedBonus", &Map::excludedBonus);
  t.Field("waterColor", &Map::waterColor);
  t.Operation("CheckCrown", &Map::CheckCrown);
}

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<std::string>& Map::PSEUDOS() {
  static const std::vector<std::string> names{
      "Skull",       "Razor",      "Lmao",        "Svg",        "Olivia",    "Onyx",       "Dawg",      "Bobby",
      "Jerry",       "Robinson",   "Nick",        "Chris",      "Kim",       "Reed",       "Kira",      "Davidson",
      "Clarke",      "Simon",      "Adams",       "Stein",      "Payne",     "Jones",      "Liu",       "Walter",
      "Kenny",       "Berg",       "Hugo",        "Coco",       "Guerra",    "Hancock",    "Kumar",     "Wood",
      "Maden",       "Henry",      "Bruce",       "Spencer",    "Rios",      "Flynn",      "Park",      "Tanos",
      "Whooo",       "ToT",        "Jack860",     "Soli14140",  "Hex99",     "Bob88",      "Emma01",    "Paul",
      "Sam67",       "More3",      "Tubaki75",    "Sanasu347",  "Chang7",    "Kuka27",     "yolo666",   "Pirat3",
      "Nicodin",     "Hellexy",    "dunk95",      "Trix",       "Amaya76",   "Xx_Dark_xX", "Vince51",   "Yukawa",
      "TheUglyCat",  "Tchips",     "Cyberthur",   "Chipolata",  "DaBrain",   "RussianGod", "Ph3nix",    "Onyx82",
      "DjaDjaKo",    "Lollipop",   "TheBaguette", "AAA",        "Thanos",    "Batman12",   "NoAdsPls",  "Jack76",
      "Sharingan",   "D4rkSasuk3", "TheBigKevin", "Sausage",    "Spid3rGuy", "HelloGirls", "ApplePen",  "Narut0",
      "Akatsuki",    "BroLee",     "Sangoku",     "Vegeto",     "SpyroOw",   "Sparrow",    "Xx_YO_xX",  "Potatoe",
      "JuanClaudio", "Anthonoob",  "MrFreeze",    "TokyoHotel", "Rick92",    "Felipe31",   "TheD3v1l",  "Darkkiller",
      "GGezN00b",    "Nathaly",    "Squeezette",  "Joseph",     "TheLennon", "Crash01",    "Pikachu99", "HelloKitty",
      "SodaBurger",  "Kalash91",   "NYbadBoy",    "GirlPower",  "EZfitness", "DaWae",      "Puncho",    "Samake"};
  return names;
}

void Map::Awake() {
  VDBehaviour::Awake();
  _map_radius = MAP_INITIAL_RADIUS;
  if (noBorder) _map_radius *= 10;
  if (GAME && GAME->water) {
    if (auto* water = GAME->water->GetComponent<engine::WaterSurfaceRenderer>()) water->deepColor = waterColor;
  }
  if (auto* surface = GetComponent<engine::NavMeshSurface>()) {
    // Existing mesh data is kept only when AbBakedNavmesh() is on. That switch returns false, so
    // the mesh is rebuilt even for a template that brings its own data.
    if (!surface->navMeshData() || !(GAME && GAME->AbBakedNavmesh())) surface->BuildNavMesh();
  }
  if (GAME) {
    // Remembers which game was subscribed to, so that OnDestroy unsubscribes from that one and not
    // from whatever GAME is by then.
    _subscribedGame = GAME;
    _subscription = GAME->onStateChanged.Subscribe([this](Game::States s) { OnGameStateChanged(s); });
  }
  _radius = _map_radius - 0.5f;
  InvokeRepeating("CheckCrown", 0.3f, 0.3f);
}

// The subscribed callback captures this, so it has to be removed before the arena goes; otherwise
// the next state change would call into a destroyed object. If the game went first, the handle is
// empty and there is nothing to remove.
void Map::OnDestroy() {
  VDBehaviour::OnDestroy();
  if (Game* game = _subscribedGame.Get()) game->onStateChanged.Unsubscribe(_subscription);
}

// The change to Home is announced before Game rebuilds the arena, so it reaches the fighters of
// the old arena. The loop runs over a separate list, so a fighter's reaction may alter
// _characters.
void Map::OnGameStateChanged(Game::States state) {
  for (Character* fighter : GetCharactersAlive()) fighter->GameStateChanged(state);
}

// The order matters: pedestals are set up on this arena's spots, then the generators run, and the
// fighters are collected last because generators may create or replace them.
void Map::Reset() {
  if (GAME && GAME->weaponsGeneration) {
    GAME->weaponsGeneration->Reset();
    GAME->weaponsGeneration->Init(weaponSpots.Get());
  }
  _generators.clear();
  for (Generator* g : gameObject().GetComponentsInChildren<Generator>()) _generators.push_back(g);
  for (auto& g : _generators) {
    // The handles were collected before the loop, so a generator destroyed by an earlier one's
    // Reset or Init shows up as empty here.
    if (!g) continue;
    g->Reset();
    g->Init();
  }
  std::vector<Character*> fighters = GetCharacters();
  _characters.assign(fighters.begin(), fighters.end());
  if (PLAYER && !fighters.empty()) PLAYER->SetCharacter(fighters.front());
  InitCharacters();
}

void Map::InitCharacters() {
  std::vector<Character*> fighters = GetCharacters();
  // Filled again here because this method is public and can be called without Reset.
  _characters.assign(fighters.begin(), fighters.end());
  if (fighters.empty()) return;
  std::vector<std::string> names = VdArrayExtensions::Random(PSEUDOS());
  auto traceSpawn = [](Character& c) {
    glm::vec3 p = c.transform().position();
    engine::Trace::Event("spawn",
                         {{"name", c.infos().name}, {"tag", c.gameObject().tag()}, {"pos", engine::Trace::Vec(p)}});
  };
  fighters.front()->Init("You");
  // Positional effects are heard from the player's fighter.
  if (!fighters.front()->GetComponent<engine::AudioListener>())
    fighters.front()->gameObject().AddComponent<engine::AudioListener>();
  traceSpawn(*fighters.front());
  for (size_t k = 1; k < fighters.size(); ++k) {
    Character* bot = fighters[k];
    if (auto* agent = bot->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
    bot->SetIA();
    // Bot k takes name k - 1, and the modulo wraps round when bots outnumber names: with 3 names,
    // k = 4 gives 3 % 3 = 0, the first name again.
    bot->Init(names[(k - 1) % names.size()]);
    bot->gameObject().SetTag("Enemy");
    // Lobby mode: the bot is fully set up but hidden until Game::EnterWaitingForPlayers switches
    // it on.
    if (GAME && GAME->AbFakeMultiplayer()) bot->gameObject().SetActive(false);
    traceSpawn(*bot);
  }
}

// The argument true includes inactive objects. Without it, the bots hidden for the lobby would not
// be found, and so not switched on.
std::vector<Character*> Map::GetCharacters() const { return gameObject().GetComponentsInChildren<Character>(true); }

// Removes destroyed fighters from _characters, then returns those still alive. Dead fighters whose
// objects exist stay in the list, so a round in which all have died does not trigger the refill;
// an empty list does.
std::vector<Character*> Map::GetCharactersAlive() {
  std::erase_if(_characters, [](const engine::Handle<Character>& c) { return !c; });
  if (_characters.empty()) {
    std::vector<Character*> fighters = GetCharacters();
    _characters.assign(fighters.begin(), fighters.end());
  }
  std::vector<Character*> alive;
  for (auto& c : _characters)
    if (c && c->isAlive()) alive.push_back(c.Get());
  return alive;
}

int Map::GetNbCharacterAlive() { return static_cast<int>(GetCharactersAlive().size()); }

std::vector<WeaponSocle*> Map::GetAvailableWeaponSocles() const {
  std::vector<WeaponSocle*> out;
  if (!GAME || !GAME->weaponsGeneration) return out;
  for (WeaponSocle* s : GAME->weaponsGeneration->GetWeaponSocles())
    if (s->HasWeapon()) out.push_back(s);
  return out;
}

// Falls back to the arena's own position when the template has no wander points.
glm::vec3 Map::GetRandomPosition() const {
  engine::Transform* points = positions.Get();
  if (!points || points->childCount() == 0) return transform().position();
  return points->GetChild(engine::Random::Range(0, points->childCount()))->position();
}

Weapon* Map::GetRandomWeapon() const {
  if (!GAME) return nullptr;
  // Returns on the first pass, so the first WeaponsGeneration found under the game object decides,
  // even if its answer is null.
  for (WeaponsGeneration* g : GAME->gameObject().GetComponentsInChildren<WeaponsGeneration>())
    return g->GetRandomWeapon();
  return nullptr;
}

void Map::CheckCrown() {
  // The fighters kept since the last reset, in the order of GetCharacters, rather than a walk of
  // the arena's objects three times a second. Asking for the living first drops destroyed fighters
  // from the list (or fills an empty one).
  const std::vector<Character*> alive = GetCharactersAlive();
  Character* holder = nullptr;
  for (const engine::Handle<Character>& handle : _characters) {
    Character* c = handle.Get();
    if (!c || !c->crown || !c->crown->activeSelf()) continue;
    if (c->isAlive())
      holder = c;
    else
      c->crown->SetActive(false);
    // Stops at the first lit crown, since at most one is lit at a time. If its wearer is dead the
    // crown has just been put out and holder stays null, so any living fighter with a positive
    // score can take it.
    break;
  }
  // The crown moves only to a strictly higher score, so ties leave it where it is. With a holder
  // on 3 and others on 5 and 5, the first 5 takes it and the second does not, as 5 <= 5.
  for (Character* c : alive) {
    if (c->infos().score <= 0) continue;
    if (holder && c->infos().score <= holder->infos().score) continue;
    if (holder && holder->crown) holder->crown->SetActive(false);
    if (c->crown) c->crown->SetActive(true);
    holder = c;
  }
}
