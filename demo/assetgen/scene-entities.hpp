// The scene-file form of every entity a map places: where it stands, its
// scale and its tagged "type" value, built from the kind and the argument
// words of the map's entity table.
//
// Kinds and their arguments (sizes are "<columns>x<rows>" in tiles):
//   entrance <key>                          the player's body on the floor
//   character <name>                        a talking character, by its type name
//   custom <type name>                      a monster through its entity-type file
//   custom <type name> [<field>=<value> ...]  a kind made through its entity-type file,
//                                           with the record of its kind's fields
//   a monster, boss, pickup, upgrade, bush or mover kind, with no argument
//   barling <variant>                       one, two, three or four
//   point <key>                             the key is the rest of the line
//   a device kind with its record's fields as "<field>=<value>" words: a list
//   is comma-separated, a reference names an entity of the same scene, and a
//   text writes "_" for each space (signal activates= initiallyOn=, toggle
//   activates= initialState=, timedToggle activates= time=, delayDevice
//   activates= delay=, button activates=, doorHorizontal and doorVertical
//   initialState=, deviceExplosiveWall isFlipped= activates=, destructibleTile
//   animation= activates=, steeringWheel controls=, chest lootType=,
//   extendingBlockZ initialState=, enterAreaActivator <size> activates= activator=)
//   fogOfWar <size>                         the marker is the area's top-left tile
//   id=<uuid> among the words of any kind gives the entity the fixed id the game addresses
//   exit <scene> <entrance key> <size>      centred on the body of a player walking through
//   activatedExit <scene> <entity> [<id>]   a door of 16 x 32 pixels; <entity> names the
//                                           target scene's entrance, <id> fixes the exit's own id
//   spawner <kind> <count> <seconds>        throws <count> of <kind> over <seconds>
//   monsterWall <size>                      stands on the floor below its marker
//   cameraSettings <size> <zoom factor> <priority> <locked sides|none> [disabled]
//                                           the marker is the area's top-left tile
// Every other entity stands on the floor below its marker: a body narrower
// than a tile centred on the marker's column, a wider one reaching right
// from the marker's column.
#pragma once

#include "assetgen/level-map.hpp"
#include "assetgen/project-output.hpp"

#include <map>
#include <string>

namespace zvz::demo {

// Entity-type name ("elder", "klet", ...) to the asset id of its ".entity-type.json".
using EntityTypes = std::map<std::string, Uuid>;

// The scene ids the generator gives, derived from the scene's name.
Uuid sceneId(const std::string& sceneName);
// The id of a placed entity of a scene.
Uuid sceneEntityId(const std::string& sceneName, const std::string& entityName);

void writeSceneEntity(JsonWriter& writer, const SceneMap& map, const PlacedEntity& entity,
                      const EntityTypes& types);

} // namespace zvz::demo
