#pragma once

#include "tools/fake_illustrator/Model.h"

#include <nlohmann/json.hpp>

#include <string>

// The stand-in host's documents as JSON, for fixtures and dumps. Every key but "layers" may be
// left out; a path point may be written as [x, y] for a corner without handles. Ids are not
// written: the host gives them out when it opens a document.
namespace fake_illustrator {

nlohmann::json toJson(const sDocument &document);
nlohmann::json toJson(const sContent &content);
// Whether two contents are the same document state: whether their JSON forms are equal,
// without making them.
bool sameContent(const sContent &a, const sContent &b);

// Throws std::runtime_error naming the fault.
sDocument documentFromJson(const nlohmann::json &json);
sDocument readDocumentFile(const std::string &path);

} // namespace fake_illustrator
