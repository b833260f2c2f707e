// The pairs of bodies that can meet during one physics step, found once per
// step instead of once per substep.
//
// Every body gets a reach: its box at the first substep grown by how far its
// velocity and acceleration can carry it (and its spin turn it) in the
// substeps left, plus a little slack for the pushes of contact resolution.
// Two bodies whose reaches do not overlap cannot overlap in any of those
// substeps, so the candidate search of each substep only has to look at the
// partners listed here. The promise is checked, not assumed: every substep
// asks whether each box still lies within its reach (`covers`), and when one
// has left it the reaches are grown from where the bodies are and the pairs
// found again. Reaches also take in the boxes of the tree's overflow entries,
// which the search tests as they were written.
//
// Only pairs that can make a contact are kept: both bodies collide and at
// least one of them moves. The narrow phase drops every other pair without a
// trace, so the contacts are the same; bodies that collide with nothing take
// no part at all.
//
// The pairs come from one sort and sweep along the axis on which the reaches
// spread more. A reach with a NaN coordinate overlaps nothing and takes no
// part.
#pragma once

#include "physics/bounds.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zvz {

// How a body may move in the substeps still to come.
struct BodyMotion {
    Vector2 velocity{};
    Vector2 acceleration{};
    float spin = 0.0f;   // angular velocity
    float spinUp = 0.0f; // angular acceleration
};

// `box` grown by the farthest `motion` can move it in `substeps` substeps of
// `substepLength` seconds each, plus the slack.
Bounds reachOf(const Bounds& box, const BodyMotion& motion, float substepLength, int substeps);

// The smallest box holding both; a box with a NaN coordinate counts as none.
Bounds enclosing(const Bounds& a, const Bounds& b);

// What a body can do in a contact.
enum class ContactRole : uint8_t {
    none,   // it does not collide
    fixed,  // a static body that collides: only moving bodies meet it
    moving, // a colliding body that is not static
};

class CandidatePairs {
  public:
    // Pixels added on every side of a reach: the pushes of contact
    // resolution, which no motion predicts, are mostly well below this.
    static constexpr float slack = 2.0f;

    // Finds every pair of items whose reaches overlap strictly and whose
    // roles (one per item) can make a contact.
    void build(std::span<const Bounds> reaches, std::span<const ContactRole> roles);

    // True when `box` lies within the reach of `item`, has a NaN coordinate
    // (such a box overlaps nothing), or belongs to an item that takes no
    // part in contacts.
    bool covers(uint32_t item, const Bounds& box) const {
        // Every substep asks this of every item: the plain comparisons first,
        // which a box within its reach passes; a NaN fails them.
        const Bounds& reach = reaches_[item];
        if (reach.min.x <= box.min.x && reach.min.y <= box.min.y && box.max.x <= reach.max.x &&
            box.max.y <= reach.max.y) {
            return true;
        }
        return roles_[item] == ContactRole::none || std::isnan(box.min.x) || std::isnan(box.min.y) ||
               std::isnan(box.max.x) || std::isnan(box.max.y);
    }
    // Whether the roles of two items can make a contact.
    static bool canMeet(ContactRole a, ContactRole b) {
        return a != ContactRole::none && b != ContactRole::none &&
               (a == ContactRole::moving || b == ContactRole::moving);
    }

    std::span<const uint32_t> partners(uint32_t item) const {
        return std::span<const uint32_t>(partners_).subspan(offsets_[item],
                                                            offsets_[item + 1] - offsets_[item]);
    }
    // The most partners any item has.
    size_t mostPartners() const { return mostPartners_; }
    size_t itemCount() const { return reaches_.size(); }
    ContactRole role(uint32_t item) const { return roles_[item]; }
    size_t pairCount() const { return partners_.size() / 2; }
    const Bounds& reach(uint32_t item) const { return reaches_[item]; }
    // New at every build (build-stamp.hpp); 0 never built.
    uint64_t buildStamp() const { return buildStamp_; }

    // Every partner list names other items whose reaches overlap strictly
    // and whose roles can meet, each pair appears from both sides, and no
    // such pair is missing.
    // False, with an error line naming the broken invariant.
    bool validate() const;

  private:
    // A reach's extent on the sweep's axis, kept beside its item so the
    // sort and the sweep read one array.
    struct Extent {
        float lower;
        float upper;
        uint32_t item;
    };

    std::vector<Bounds> reaches_;
    std::vector<ContactRole> roles_;
    std::vector<Extent> sorted_;    // items with a usable reach, by their reach's lower edge
    std::vector<uint32_t> next_;    // write cursors while the partner lists fill
    std::vector<uint64_t> found_;   // the pairs, lower item in the high half
    std::vector<uint32_t> offsets_; // item i's partners are partners_[offsets_[i] .. offsets_[i + 1]]
    std::vector<uint32_t> partners_;
    size_t mostPartners_ = 0;
    uint64_t buildStamp_ = 0;
};

} // namespace zvz
