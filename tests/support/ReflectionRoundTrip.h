#pragma once
// A generic round trip over every reflected component type: load from JSON with non-default
// values, copy with Instantiate, compare every reflected field. It stands beside each module's
// hand-written field checks and catches what they cannot: a field left out of a copy, a reader and
// writer that disagree, a reference that is not remapped into the copy, a type that cannot be
// loaded with its defaults.
//
// For each registered type that can be made (not abstract), one template is loaded:
//   Subject (inactive, so the copy gets no callbacks)  the type under test
//     Target                                          one component of every registered type,
//                                                     the target of reference fields
// Each field gets a value different from its default, found from the field's kind and its
// default as written: a flipped bool, a shifted number or vector, a longer string, another enum
// value, a reference to Target (or to Target's component of the field's type), a list with an
// element more. A value counts when the loader accepts it and writes back something other than
// the default. Asset fields keep their default (loading assets is each module's own test). Then
// all the values are loaded together, the template is instantiated, and every field of the copy
// must write the same as the original's, except that references must name the copy's Target.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct RoundTripReport {
  /// What went wrong, one line each: "Type.field: problem". Empty when every type round-trips.
  std::vector<std::string> problems;
  /// Fields left at their default because no other value could be found ("Type.field (why)").
  std::vector<std::string> untried;
  int typesChecked = 0;
  int fieldsChecked = 0;  // fields loaded with a non-default value and compared on the copy
};

/// Runs the round trip over every registered component type whose name is not in `skip`. Needs an
/// active scene (the copies go there) and a content folder for the loader (`contentRoot`, may be
/// empty of files).
RoundTripReport RoundTripEveryReflectedType(const std::filesystem::path& contentRoot,
                                            const std::vector<std::string>& skip = {});

/// The round trip as a test's body: runs it in a fresh scratch content folder (named after
/// `scratchName` and the process) and reports through GoogleTest: every problem is a failure, and
/// only asset fields may stay at their defaults (any other untried field is a blind spot of the
/// check, or a field the loader cannot set). Needs an active scene and the types registered.
void ExpectEveryReflectedTypeRoundTrips(const std::string& scratchName);

}  // namespace test_support
