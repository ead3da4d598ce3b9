/*
 * Keeps the scene's lists of running surfaces and enabled agents and drives both once per fixed
 * step. Surfaces and agents enter and leave through Add and Remove, which hold weak handles, so a
 * target that has gone is skipped until a later removal sweeps it out. When a surface gets a new
 * crowd, OnCrowdCreated moves the agents over to it.
 */
#include "engine/nav/NavigationSystem.h"

#include <algorithm>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {

template <class T>
void Add(std::vector<Handle<T>>& list, T& item) {
  // A handle whose target is gone yields null and so never matches; adding the same item twice
  // leaves one entry.
  if (std::none_of(list.begin(), list.end(), [&](const Handle<T>& h) { return h.Get() == &item; }))
    list.emplace_back(&item);
}

// Also drops handles whose target is gone.
template <class T>
void Remove(std::vector<Handle<T>>& list, const T& item) {
  std::erase_if(list, [&](const Handle<T>& h) { return !h || h.Get() == &item; });
}

template <class T>
std::vector<T*> Live(const std::vector<Handle<T>>& list) {
  std::vector<T*> out;
  out.reserve(list.size());
  for (const Handle<T>& h : list)
    if (T* item = h.Get()) out.push_back(item);
  return out;
}

}  // namespace

void NavigationSystem::FixedStep(float fixedDeltaTime) {
  // Nothing here calls back into components, so neither list changes during the step; walking
  // the handles directly keeps the step free of allocations.
  for (const Handle<NavMeshSurface>& handle : surfaces_)
    if (NavMeshSurface* surface = handle.Get(); surface && surface->crowd()) surface->crowd()->Update(fixedDeltaTime);
  // Agents move only after every crowd has stepped, so all of them read positions from the same
  // step.
  for (const Handle<NavMeshAgent>& handle : agents_)
    if (NavMeshAgent* agent = handle.Get()) agent->MoveObject();
}

std::vector<NavMeshSurface*> NavigationSystem::GetSurfaces() const { return Live(surfaces_); }

std::vector<NavMeshAgent*> NavigationSystem::GetAgents() const { return Live(agents_); }

void NavigationSystem::AddSurface(NavMeshSurface& surface) { Add(surfaces_, surface); }

void NavigationSystem::RemoveSurface(NavMeshSurface& surface) { Remove(surfaces_, surface); }

void NavigationSystem::AddAgent(NavMeshAgent& agent) { Add(agents_, agent); }

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) { Remove(agents_, agent); }

void NavigationSystem::OnCrowdCreated(NavMeshSurface& surface) {
  for (NavMeshAgent* agent : Live(agents_)) {
    const bool wasOnThisSurface = agent->surface_.Get() == &surface;
    if (!wasOnThisSurface && agent->Crowd()) continue;  // in another surface's running crowd
    // Leave comes first so that the agent drops its tie to the old crowd before it looks for a new
    // one.
    agent->Leave();
    agent->Join(agent->ObjectFootPosition());
  }
}

}  // namespace engine
