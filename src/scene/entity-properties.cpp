/*
 * Reads each configurable entity kind's property record by binding its fields to readJsonObject,
 * and gives a custom entity's "properties" value the same road. That value is written out as
 * compact text into a fixed buffer, fed back through the kind's own parse, and then the reader
 * must finish. PropertiesFailures decides whether a failure is returned quietly or logged with a
 * located report. A value whose text cannot be written ends the program when reported. The
 * explicit instantiations at the end are what let other files call the two templates for the
 * fourteen record kinds.
 */
#include "scene/entity-properties.hpp"

#include "assets/json-error-report.hpp"
#include "assets/json-object.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <array>

namespace zvz {
namespace {

// The fields bind to members of `record`, so readJsonObject fills it in place. Only after the
// whole object has read is `record` moved into the result; on failure the partly filled record is
// dropped and only the error goes back.
template <class R>
Result<R> readRecord(JsonReader& reader, std::initializer_list<JsonField> fields, R& record) {
    if (Result<void> read = readJsonObject(reader, fields); !read) {
        return std::unexpected(read.error());
    }
    return std::move(record);
}

} // namespace

Result<EntitySignal> EntitySignal::parse(JsonReader& reader) {
    EntitySignal r;
    return readRecord(reader, {jsonField("activates", r.activates), jsonField("initiallyOn", r.initiallyOn)},
                      r);
}

// Here `activates` is a single EntityReference, while EntitySignal's is an array, so the same key
// takes a different shape of value depending on the kind.
Result<EntityToggle> EntityToggle::parse(JsonReader& reader) {
    EntityToggle r;
    return readRecord(reader,
                      {jsonField("activates", r.activates), jsonField("initialState", r.initialState)}, r);
}

Result<EntityTimedToggle> EntityTimedToggle::parse(JsonReader& reader) {
    EntityTimedToggle r;
    return readRecord(reader, {jsonField("activates", r.activates), jsonField("time", r.time)}, r);
}

Result<EntityDelayDevice> EntityDelayDevice::parse(JsonReader& reader) {
    EntityDelayDevice r;
    return readRecord(reader, {jsonField("activates", r.activates), jsonField("delay", r.delay)}, r);
}

Result<EntityButton> EntityButton::parse(JsonReader& reader) {
    EntityButton r;
    return readRecord(reader, {jsonField("activates", r.activates)}, r);
}

Result<EntityDoor> EntityDoor::parse(JsonReader& reader) {
    EntityDoor r;
    return readRecord(reader, {jsonField("initialState", r.initialState)}, r);
}

Result<EntityExplosiveWall> EntityExplosiveWall::parse(JsonReader& reader) {
    EntityExplosiveWall r;
    return readRecord(reader, {jsonField("isFlipped", r.isFlipped), jsonField("activates", r.activates)}, r);
}

Result<EntityDestructibleTile> EntityDestructibleTile::parse(JsonReader& reader) {
    EntityDestructibleTile r;
    return readRecord(reader, {jsonField("animation", r.animation), jsonField("activates", r.activates)}, r);
}

Result<EntitySteeringWheel> EntitySteeringWheel::parse(JsonReader& reader) {
    EntitySteeringWheel r;
    return readRecord(reader, {jsonField("controls", r.controls)}, r);
}

Result<EntityChest> EntityChest::parse(JsonReader& reader) {
    EntityChest r;
    return readRecord(reader, {jsonField("lootType", r.lootType)}, r);
}

Result<EntityExtendingBlockZ> EntityExtendingBlockZ::parse(JsonReader& reader) {
    EntityExtendingBlockZ r;
    return readRecord(reader, {jsonField("initialState", r.initialState)}, r);
}

Result<EntityEnterAreaActivator> EntityEnterAreaActivator::parse(JsonReader& reader) {
    EntityEnterAreaActivator r;
    return readRecord(reader, {jsonField("activates", r.activates), jsonField("activator", r.activator)}, r);
}

Result<EntityActivatedExit> EntityActivatedExit::parse(JsonReader& reader) {
    EntityActivatedExit r;
    return readRecord(reader, {jsonField("entrance", r.entrance)}, r);
}

Result<EntityCameraSettings> EntityCameraSettings::parse(JsonReader& reader) {
    EntityCameraSettings r;
    return readRecord(reader,
                      {jsonField("enabled", r.enabled), jsonField("locked", r.locked),
                       jsonField("priority", r.priority), jsonField("zoomFactor", r.zoomFactor)},
                      r);
}

// Writes `properties` compactly into `text`, reads it back as R, and then asks the reader to
// finish. A record that parsed but leaves the reader unable to finish still fails, carrying
// finish's error.
template <class R> Result<R> parseEntityProperties(const JsonValue& properties, PropertiesFailures failures) {
    const bool reported = failures == PropertiesFailures::reported;
    // The text lives only during this call, in a buffer of its own.
    std::array<char, propertiesTextLimit> text;
    // The buffer is the fixed propertiesTextLimit array, so a value whose compact text cannot be
    // written into it comes back as an error here rather than being cut short.
    const Result<size_t> written = writeCompactJson(properties, text);
    if (!written) {
        if (!reported) {
            return std::unexpected(written.error());
        }
        logPropertiesStringifyFailed(written.error());
        // A reported write failure does not return. The log line is written first, then the
        // process ends with statusLoadFailed without running teardown.
        exitWithoutTeardown(statusLoadFailed);
    }
    // The source views `text`, which lives in this stack frame, so the source, the reader and any
    // view they hand out must not outlive this call.
    JsonTextSource source(std::string_view(text.data(), *written));
    JsonReader reader(source);
    Result<R> record = R::parse(reader);
    if (record) {
        if (Result<void> ended = reader.finish(); !ended) {
            record = std::unexpected(ended.error());
        }
    }
    // Both reports take `reader` so the error can be located in the text just read. A silent
    // failure skips both, and the caller gets the same error either way.
    if (!record && reported) {
        logPropertiesParseFailed<R>(record.error());
        reportJsonError(reader, record.error());
    }
    return record;
}

template <class R> void logPropertiesParseFailed(Error error) {
    logError("Could not parse properties of {}: {}", R::typeName, error);
}

void logPropertiesStringifyFailed(Error error) {
    logError("Could not stringify properties: {}", error);
}

// Each record kind needs one line here. Without it, callers in other files get no definition of
// parseEntityProperties or logPropertiesParseFailed for that kind and fail to link.
#define ZVZ_INSTANTIATE_PROPERTIES(Record)                                                                   \
    template Result<Record> parseEntityProperties<Record>(const JsonValue&, PropertiesFailures);             \
    template void logPropertiesParseFailed<Record>(Error);

ZVZ_INSTANTIATE_PROPERTIES(EntitySignal)
ZVZ_INSTANTIATE_PROPERTIES(EntityToggle)
ZVZ_INSTANTIATE_PROPERTIES(EntityTimedToggle)
ZVZ_INSTANTIATE_PROPERTIES(EntityDelayDevice)
ZVZ_INSTANTIATE_PROPERTIES(EntityButton)
ZVZ_INSTANTIATE_PROPERTIES(EntityDoor)
ZVZ_INSTANTIATE_PROPERTIES(EntityExplosiveWall)
ZVZ_INSTANTIATE_PROPERTIES(EntityDestructibleTile)
ZVZ_INSTANTIATE_PROPERTIES(EntitySteeringWheel)
ZVZ_INSTANTIATE_PROPERTIES(EntityChest)
ZVZ_INSTANTIATE_PROPERTIES(EntityExtendingBlockZ)
ZVZ_INSTANTIATE_PROPERTIES(EntityEnterAreaActivator)
ZVZ_INSTANTIATE_PROPERTIES(EntityActivatedExit)
ZVZ_INSTANTIATE_PROPERTIES(EntityCameraSettings)

#undef ZVZ_INSTANTIATE_PROPERTIES

} // namespace zvz
