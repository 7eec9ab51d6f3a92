#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TextTree.h"

namespace contentc {

/// Refuses broken data sources, throwing a ContentError that names the file and line of the first
/// fault: a resource ID used twice (across all resource kinds), an actor type whose sprite is
/// missing, a resource in an atlas that does not exist, an atlas member list that disagrees with
/// the resources' atlases (a member that is missing or belongs to another atlas, a graphic that its
/// atlas does not list), a sprite whose default animation is missing, an attached behaviour or
/// event sheet that is not defined, and a behaviour value for an attribute the behaviour lacks.
/// `behaviors` is the behaviour source's root element (null when there is none).
void validateData(const Node& game, const Node& resources, const Node* behaviors);

/// Refuses compiled scene files ("scene-<ID>.xml" in `dataDir`, one element per line) that place
/// an actor type, name a background, load an atlas or attach a behaviour that the data lacks, or
/// place an actor or background whose atlas the scene does not load.
void validateScenes(const Node& game, const Node& resources, const Node* behaviors,
                    const std::filesystem::path& dataDir, const std::vector<std::pair<int, std::string>>& scenes);

}  // namespace contentc
