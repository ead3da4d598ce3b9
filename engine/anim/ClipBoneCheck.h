#pragma once
// The clip and skeleton check (a whole-content check, see engine/content/ContentChecks.h): every
// bone a clip names must be one of the bones it plays on, or the track would silently animate
// nothing (SkeletonBinding skips a missing bone).
//
// Which skeleton plays a clip, as far as content can tell:
// - a clip in a state of a controller plays on the skeleton of every Animator (in any template or
//   scene) that runs that controller: the bones are the objects below the animator's object;
// - any other clip is one the game puts into an override slot at run time (a weapon's attack), so
//   it plays on a skeleton whose controller has slots: each of its bones must be in at least one
//   of those skeletons. Without such a skeleton in the content, nothing is said about it.
// A problem names the clip's file and the track's bone: Anims/Run.json: /tracks/2/bone: ...

#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

class Resources;

/// Adds a problem for each clip track whose bone the skeletons playing the clip lack.
void CheckClipBones(const Resources& resources, std::vector<ContentError>& problems);

}  // namespace engine
