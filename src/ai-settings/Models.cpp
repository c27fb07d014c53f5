#include "ai-settings/Models.h"

#include <functional>
#include <string>

namespace rz::ai {

std::size_t AudioModel::Hash() const { return std::hash<json::Text>{}(Id); }

std::size_t DrawModel::Hash() const { return std::hash<json::Text>{}(Id); }

}  // namespace rz::ai
