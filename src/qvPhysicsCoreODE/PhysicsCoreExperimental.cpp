#include "qvPhysicsCoreODE/PhysicsCoreExperimental.h"

namespace qv {

namespace {

constexpr uint32_t kGround = 0x001 | 0x002;  // surface, wall
constexpr uint32_t kObject = 0x010;
constexpr uint32_t kIgnore = 0x080;
constexpr uint32_t kPassThrough = 0x040 | kIgnore;

// Single-precision constants where the tuned values were floats.
constexpr ContactSurface kPlainSurface{0.55, static_cast<double>(0.01f), static_cast<double>(0.9f),
                                       static_cast<double>(1e-4f)};
constexpr ContactSurface kObjectSurface{0.6, static_cast<double>(0.1f), static_cast<double>(0.6f),
                                        static_cast<double>(5e-4f)};
constexpr ContactSurface kAddedSurface{0.15, 0.0, static_cast<double>(0.1f), static_cast<double>(1e-4f)};

uint32_t categoryOf(dGeomID geom) { return static_cast<uint32_t>(dGeomGetCategoryBits(geom)); }

}  // namespace

PhysicsCoreExperimental::PhysicsCoreExperimental() : PhysicsCore("Creating experimental PhysicsCore") {}

void PhysicsCoreExperimental::handlePair(dGeomID o1, dGeomID o2, const dContactGeom* contacts, int n) {
    const uint32_t c1 = categoryOf(o1);
    const uint32_t c2 = categoryOf(o2);

    // Pass-through geoms only overlap what is as much ground as they are.
    const bool sameGround = ((c1 & kGround) != 0) == ((c2 & kGround) != 0);
    if (sameGround && ((c1 | c2) & kPassThrough) != 0) {
        if (((c1 | c2) & kIgnore) == 0) {
            notifyOverlap(o1, o2);
        }
        return;
    }

    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    const ContactSurface& surface = ((c1 | c2) & kObject) != 0 ? kObjectSurface : kPlainSurface;
    const bool groundPair = isBoxOnGroundPair(o1, o2);
    for (int i = 0; i < n; ++i) {
        dContact contact{};
        contact.geom = contacts[i];
        applySurface(contact, surface);
        if (groundPair) {
            forceCollision();  // only resting boxes keep the next step colliding
            if (!applyBoxOnGround(contact, b1, b2)) {
                continue;
            }
        }
        addContactJoint(contact, b1, b2);
        notifyContact(contact.geom, o1, o2, groundPair);
    }
}

const ContactSurface& PhysicsCoreExperimental::addedContactSurface() const { return kAddedSurface; }

}  // namespace qv
