/*
 * Loads the project into a Project record in three passes. The first reads the entry scene from
 * the settings file. The second reads the cache index of asset ids and resolved paths. The third
 * reads every indexed file whose path names a texture, sound, music or font description. Each
 * description gives its own id and a file path, which is resolved against the project directory
 * and put into that kind's map through the member pointer in the descriptionKinds table. Each step
 * returns the first error it meets, and what earlier steps stored stays.
 */
#include "assets/project.hpp"

#include "assets/asset-path.hpp"
#include "assets/json-error-report.hpp"
#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

#include <array>

namespace zvz {
namespace {

// The asset index reader ends the program on this guard; the grammar check
// of the reader should make it unreachable.
constexpr int statusInvalidJson = 1;

// An index entry whose resolved path ends in one of these suffixes, tested in
// this order, is read as that kind's description file. The test is
// case-sensitive: any other entry stays in the index only.
struct DescriptionKind {
    std::string_view suffix;
    std::string_view pathKey;
    // Member pointer to the Project map this kind fills, applied as project.*map.
    AssetMap Project::*map;
};

// None of these suffixes ends another, so a path matches at most one entry and the table's order
// never changes the result.
constexpr std::array descriptionKinds{
    DescriptionKind{".texture.json", "textureFilePath", &Project::textures},
    DescriptionKind{".sound.json", "soundFilePath", &Project::sounds},
    DescriptionKind{".music.json", "musicFilePath", &Project::music},
    DescriptionKind{".font.json", "fontFilePath", &Project::fonts},
};

// Returns a pointer into the static table, valid for the whole run, or nullptr when no suffix
// matches.
const DescriptionKind* descriptionKindOf(std::string_view path) {
    for (const DescriptionKind& kind : descriptionKinds) {
        if (path.ends_with(kind.suffix)) {
            return &kind;
        }
    }
    return nullptr;
}

struct AssetDescription {
    Uuid id;
    std::string filePath; // as written: absolute or relative to the project directory
};

// Returns entryScene as readJsonObject leaves it, empty when the field was not set.
Result<std::optional<Uuid>> readProjectSettings(JsonReader& reader) {
    std::optional<Uuid> entryScene;
    if (Result<void> read = readJsonObject(reader, {jsonOptionalField("entryScene", entryScene)}); !read) {
        return std::unexpected(read.error());
    }
    return entryScene;
}

// An object whose every key is an asset id, every value the path of the
// asset's file. The paths are stored resolved against the project directory.
Result<AssetIndex> readAssetIndex(JsonReader& reader, std::string_view projectDirectory) {
    // The index must be an object; each turn of the loop reads one key and its path value.
    if (Result<void> begun = reader.expect(JsonToken::objectBegin); !begun) {
        return std::unexpected(begun.error());
    }
    AssetIndex index;
    while (true) {
        const Result<JsonToken> token = reader.next();
        if (!token) {
            return std::unexpected(token.error());
        }
        if (*token == JsonToken::objectEnd) {
            return index;
        }
        // A non-string key ends the process with status 1 rather than returning an error.
        if (*token != JsonToken::string) {
            logInvalidJson();
            exitWithoutTeardown(statusInvalidJson);
        }
        // A key that is not a UUID is a syntax error, and a repeated id fails with DuplicateField,
        // so a first entry is never overwritten.
        const Result<Uuid> id = Uuid::parse(reader.text());
        if (!id) {
            return std::unexpected(Error::SyntaxError);
        }
        if (index.contains(*id)) {
            return std::unexpected(Error::DuplicateField);
        }
        const Result<std::string_view> path = reader.nextString();
        if (!path) {
            return std::unexpected(path.error());
        }
        // Paths are resolved as they are stored, so the description reads below open them as they
        // stand.
        index.getOrPut(*id) = resolveAssetPath(projectDirectory, *path);
    }
}

// pathKey is the kind's own key, for example "textureFilePath" for a ".texture.json" file.
Result<AssetDescription> readAssetDescription(JsonReader& reader, std::string_view pathKey) {
    AssetDescription description;
    if (Result<void> read = readJsonObject(
            reader, {jsonField("id", description.id), jsonField(pathKey, description.filePath)});
        !read) {
        return std::unexpected(read.error());
    }
    return description;
}

} // namespace

// The view points into the map's own string, so it stays valid only until the map is next changed.
std::optional<std::string_view> AssetMap::get(const Uuid& id) const {
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return std::string_view(found->second);
}

Result<void> loadProjectAndIndex(Project& project, std::string_view projectDirectory,
                                 std::string_view cacheDirectory) {
    const Result<std::optional<Uuid>> entryScene =
        readJsonFile(joinPath(projectDirectory, "project.json"), readProjectSettings);
    if (!entryScene) {
        return std::unexpected(entryScene.error());
    }
    // Stored before the index is read, so it stays even when a later step fails.
    project.entryScene = *entryScene;

    Result<AssetIndex> index = readJsonFile(joinPath(cacheDirectory, "index.json"), [&](JsonReader& reader) {
        return readAssetIndex(reader, projectDirectory);
    });
    if (!index) {
        return std::unexpected(index.error());
    }
    project.assetIndex = std::move(*index);

    // Runs in index order, so each kind map gets its entries in that order; a second description
    // with the same id overwrites the path but keeps the first one's slot.
    for (const auto& [id, path] : project.assetIndex) {
        const DescriptionKind* kind = descriptionKindOf(path);
        if (kind == nullptr) {
            continue;
        }
        // This path was resolved when the index was read; the path inside the description is
        // resolved separately below.
        const Result<AssetDescription> description = readJsonFile(
            path, [&](JsonReader& reader) { return readAssetDescription(reader, kind->pathKey); });
        if (!description) {
            return std::unexpected(description.error());
        }
        (project.*(kind->map)).getOrPut(description->id) =
            resolveAssetPath(projectDirectory, description->filePath);
    }
    return {};
}

Result<void> loadProject(Registry& registry, std::string_view projectDirectory,
                         std::string_view cacheDirectory) {
    // Fills the Project record already registered in the registry; this function does not create
    // it.
    return loadProjectAndIndex(registry.context<Project>(), projectDirectory, cacheDirectory);
}

// Empty both when no entry scene is set and when its id is missing from the index; the returned
// string is a copy, so later changes to the project do not affect it.
std::optional<std::string> projectEntryScenePath(const Project& project) {
    if (!project.entryScene) {
        return std::nullopt;
    }
    const std::optional<std::string_view> path = project.assetIndex.get(*project.entryScene);
    if (!path) {
        return std::nullopt;
    }
    return std::string(*path);
}

} // namespace zvz
