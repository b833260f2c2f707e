// The player's headless world (player-world.hpp) with talking added: the
// dialogue and quest records, the hooks between player, dialogues and
// quests, the voice recorded instead of played, and characters made from
// the character table standing on the floor. Its step runs the world step's
// interaction targets, dialogue and quest stages before the state machines,
// as the game does.
#pragma once

#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-flow.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"
#include "dialogues/talk-voice.hpp"
#include "dialogues/visible-options.hpp"
#include "entity-world/random-source.hpp"
#include "player-world.hpp"
#include "player/interaction.hpp"
#include "quests/quest-progress.hpp"
#include "quests/quest-states.hpp"
#include "actor/notification.hpp"

#include <string>
#include <vector>

namespace zvz::test {

// The key that confirms a page or a reply; it also starts a conversation.
inline constexpr GameAction confirm = GameAction::faceRight;

struct Voice {
    std::string sound;
    float pitch = 0.0f;
};

struct VoiceLog {
    static constexpr std::string_view typeName = "test.VoiceLog";
    std::vector<Voice> voices;
};

struct TalkWorld : PlayerWorld {
    TalkWorld() {
        registry.setContext(DialogueOptionsStates{});
        registry.setContext(QuestStates{});
        registry.setContext(RandomSource{});
        registry.setContext(VoiceLog{});
        registerTalkHooks(registry);
        registerQuestHooks(registry);
        registry.context<TalkVoice>().play = [](Registry& owner, std::string_view sound, float pitch) {
            owner.context<VoiceLog>().voices.push_back({std::string(sound), pitch});
        };
        beforeMachines = [](Registry& owner, double now) {
            const Entity player = *findPlayer(owner);
            PlayerComponent& record = owner.get<PlayerComponent>(player);
            updateInteractionTarget(owner, player, record);
            updateExitTarget(owner, player, record);
            updateDialogue(owner, record, now);
            updateQuests(owner, now);
        };
    }

    // A character of `kind` whose body stands on the floor at `x`, built as
    // `createNpcs` builds one, on a sheet with "Idle" and "Talking".
    Entity addCharacter(NpcKind kind, float x) {
        const NpcDefinition& definition = NpcDefinition::of(kind);
        const Entity npc = registry.create();
        registry.add(npc, definition);
        AnimationFile file;
        file.textureId = playerSheetTexture;
        file.animations = {sheetAnimation("Idle", 2), sheetAnimation("Talking", 2)};
        const AnimationSet set{.asset = {}, .file = std::make_shared<const AnimationFile>(std::move(file))};
        registry.add(npc, set);
        addAnimation(registry, npc, set, "Idle", true, true, clock);
        addCharacterRecords(registry, npc, definition);
        registry.context<PhysicsWorld>().addBody(
            npc, {x, floorTop - 16}, 1.0f,
            BodyDef{boxShape({definition.hitbox.minX, definition.hitbox.minY},
                             {definition.hitbox.maxX, definition.hitbox.maxY}),
                    1.1f, 0.0f, true, false});
        return npc;
    }

    DialogueState& dialogue() { return record().dialogue; }
    ActiveDialogue* active() { return std::get_if<ActiveDialogue>(&dialogue()); }
    std::string_view line() { return active()->option->lines[active()->pageIndex]; }
    std::string_view shownText() { return line().substr(0, active()->shownCharacters); }
    std::vector<Voice>& voices() { return registry.context<VoiceLog>().voices; }

    // One press of `action`, seen by the next step only, and a step with
    // the key up, so that a press right after is a press again.
    void press(GameAction action) {
        hold(action);
        step();
        release(action);
        step();
    }
    // Steps until the current line is typed out.
    void revealLine() {
        stepUntil([&] { return active() == nullptr || active()->shownCharacters == line().size(); });
    }
    // Confirms page after page until the replies show.
    void readToEnd() {
        for (int page = 0; page < 16 && active() != nullptr; ++page) {
            revealLine();
            if (active()->pageIndex + 1 == active()->option->lines.size()) {
                return;
            }
            press(confirm);
        }
    }
    // Moves the highlight down `moves` times, then confirms.
    void choose(int moves) {
        for (int i = 0; i < moves; ++i) {
            press(GameAction::down);
        }
        press(confirm);
    }

    // The notifications alive, oldest first, as "kind: text".
    std::vector<std::string> notifications() {
        std::vector<std::string> shown;
        TypedStorage<Notification>& storage = registry.storageFor<Notification>();
        for (const Entity entity : storage.set().dense()) {
            const Notification& notification = storage.valueOf(entity);
            shown.push_back(std::to_string(int(notification.kind)) + ": " + std::string(notification.text));
        }
        return shown;
    }
};

} // namespace zvz::test
