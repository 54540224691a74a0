// The collision pass: pairs of the body space against the static space (and, on full passes,
// against each other), turned into contact joints under the category rules, with contact and
// overlap notifications; plus the contacts added from outside for one step.

#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include <array>
#include <cstring>

namespace qv {

namespace {

constexpr uint32_t kSurface = 0x001;
constexpr uint32_t kWall = 0x002;
constexpr uint32_t kObject = 0x010;
constexpr uint32_t kOverlap = 0x040;
constexpr uint32_t kIgnore = 0x080;
constexpr uint32_t kHitMarked = 0x100;
// Car boxes, remote-car meshes, pass-through and ignored geoms.
constexpr uint32_t kSpecial = 0x004 | 0x008 | kOverlap | kIgnore;
// What a woken movable object collides with again.
constexpr uint32_t kAwakeCollideBits = 0x057;
// A resting object only meets geoms of category 0x004 (which wake it).
constexpr uint32_t kRestingCollideBits = 0x004;

constexpr int kContactBufferSize = 64;
constexpr int kMaxBodyBodyContacts = 8;
constexpr int kMaxStaticContacts = 32;

constexpr float kRestLinearSq = 0.05f;    // (m/s)^2
constexpr float kRestAngularSq = 0.005f;  // (rad/s)^2
constexpr double kMinGroundNormalY = 0.75;  // about 41 degrees off the body's up axis

constexpr int kContactMode = dContactApprox1 | dContactSoftCFM | dContactSoftERP | dContactBounce;

// Single-precision constants where the tuned values were floats.
constexpr ContactSurface kDefaultSurface{0.55, static_cast<double>(0.1f), static_cast<double>(0.9f),
                                         static_cast<double>(5e-5f)};
constexpr ContactSurface kMovableSurface{0.6, static_cast<double>(0.1f), static_cast<double>(0.4f),
                                         static_cast<double>(5e-4f)};
constexpr ContactSurface kBoxOnGroundSurface{static_cast<double>(0.1f), 0.0, static_cast<double>(0.6f),
                                             static_cast<double>(1e-4f)};
constexpr ContactSurface kAddedSurface{0.15, static_cast<double>(0.3f), static_cast<double>(0.9f),
                                       static_cast<double>(1e-5f)};

dContact blankContact() {
    dContact contact;
    std::memset(&contact, 0, sizeof(contact));
    return contact;
}

uint32_t categoryOf(dGeomID geom) { return static_cast<uint32_t>(dGeomGetCategoryBits(geom)); }
uint32_t collideOf(dGeomID geom) { return static_cast<uint32_t>(dGeomGetCollideBits(geom)); }

IRigidBody* rigidBodyOf(dBodyID body) {
    if (body == nullptr) {
        return nullptr;
    }
    return static_cast<RigidBodyODE*>(dBodyGetData(body));
}

ICollisionObject* colliderOf(dGeomID geom) { return static_cast<ICollisionObject*>(dGeomGetData(geom)); }

bool isGroundShape(int geomClass) { return geomClass == dTriMeshClass || geomClass == dHeightfieldClass; }

bool isBoxAgainstGroundShape(dGeomID o1, dGeomID o2) {
    const int k1 = dGeomGetClass(o1);
    const int k2 = dGeomGetClass(o2);
    return (k1 == dBoxClass && isGroundShape(k2)) || (k2 == dBoxClass && isGroundShape(k1));
}

// True when the body is slow enough to rest.
bool restTest(dBodyID body) {
    const dReal* v = dBodyGetLinearVel(body);
    const dReal* w = dBodyGetAngularVel(body);
    const auto squared = [](const dReal* x) {
        const float a = static_cast<float>(x[0]);
        const float b = static_cast<float>(x[1]);
        const float c = static_cast<float>(x[2]);
        return a * a + b * b + c * c;
    };
    return squared(v) < kRestLinearSq && squared(w) < kRestAngularSq;
}

}  // namespace

void PhysicsCore::applySurface(dContact& contact, const ContactSurface& set) {
    contact.surface.mode = kContactMode;
    contact.surface.mu = set.mu;
    contact.surface.bounce = set.bounce;
    contact.surface.bounce_vel = 0.0;
    contact.surface.soft_erp = set.softErp;
    contact.surface.soft_cfm = set.softCfm;
}

bool PhysicsCore::isBoxOnGroundPair(dGeomID o1, dGeomID o2) {
    return ((categoryOf(o1) | categoryOf(o2)) & (kSurface | kWall)) != 0 && isBoxAgainstGroundShape(o1, o2);
}

bool PhysicsCore::applyBoxOnGround(dContact& contact, dBodyID b1, dBodyID b2) {
    applySurface(contact, kBoxOnGroundSurface);
    dBodyID reference = b1 != nullptr ? b1 : b2;
    if (reference == nullptr) {
        return true;
    }
    const dReal* worldNormal = contact.geom.normal;
    dVector3 local;
    dBodyVectorFromWorld(reference, worldNormal[0], worldNormal[1], worldNormal[2], local);
    return !(local[1] < kMinGroundNormalY);  // NaN keeps the contact
}

void PhysicsCore::notifyOverlap(dGeomID o1, dGeomID o2) const {
    if (collisionCallback == nullptr) {
        return;
    }
    OverlapInfo info;
    info.objectA = colliderOf(o1);
    info.objectB = colliderOf(o2);
    info.bodyA = rigidBodyOf(dGeomGetBody(o1));
    info.bodyB = rigidBodyOf(dGeomGetBody(o2));
    collisionCallback->onOverlap(info);
}

void PhysicsCore::notifyContact(const dContactGeom& contact, dGeomID o1, dGeomID o2, bool boxOnGround) const {
    if (collisionCallback == nullptr) {
        return;
    }
    CollisionContactInfo info;
    info.position = toDvec3(contact.pos);
    info.normal = toDvec3(contact.normal);
    info.depth = contact.depth;
    info.objectA = colliderOf(o1);
    info.objectB = colliderOf(o2);
    info.bodyA = rigidBodyOf(dGeomGetBody(o1));
    info.bodyB = rigidBodyOf(dGeomGetBody(o2));
    info.flag = false;
    info.boxOnGround = boxOnGround;
    collisionCallback->onCollision(info);
}

void PhysicsCore::runCollisionPass(bool collide) {
    // ODE's collision is not thread-safe: keep ray casts of other threads out of the pass.
    auto lock = collisionLock();
    ++collisionPassCount;
    stats.contactsGenerated = 0;

    dJointGroupEmpty(staticContacts);
    currentContacts = staticContacts;
    dSpaceClean(bodySpace);
    dSpaceCollide2(reinterpret_cast<dGeomID>(bodySpace), reinterpret_cast<dGeomID>(staticSpace), this,
                   &PhysicsCore::nearCallback);

    if (collide) {
        dJointGroupEmpty(dynamicContacts);
        currentContacts = dynamicContacts;
        dSpaceCollide(bodySpace, this, &PhysicsCore::nearCallback);
    }
    for (const auto& [geom, bits] : deferredCollideBits) {
        dGeomSetCollideBits(geom, bits);
    }
    deferredCollideBits.clear();
    stats.pairsTested = pairCount;
}

void PhysicsCore::nearCallback(void* data, dGeomID o1, dGeomID o2) {
    static_cast<PhysicsCore*>(data)->collidePair(o1, o2);
}

void PhysicsCore::collidePair(dGeomID o1, dGeomID o2) {
    if (dGeomIsSpace(o1) != 0 || dGeomIsSpace(o2) != 0) {
        dSpaceCollide2(o1, o2, this, &PhysicsCore::nearCallback);
        return;
    }
    if ((categoryOf(o1) & collideOf(o2)) == 0 || (categoryOf(o2) & collideOf(o1)) == 0) {
        return;
    }
    ++pairCount;

    std::array<dContactGeom, kContactBufferSize> contacts;
    const bool bothBodies = dGeomGetBody(o1) != nullptr && dGeomGetBody(o2) != nullptr;
    const int maxContacts = bothBodies ? kMaxBodyBodyContacts : kMaxStaticContacts;
    const int n = dCollide(o1, o2, maxContacts, contacts.data(), sizeof(dContactGeom));
    if (n > 0) {
        stats.contactsGenerated += n;
        handlePair(o1, o2, contacts.data(), n);
    }
}

void PhysicsCore::handlePair(dGeomID o1, dGeomID o2, const dContactGeom* contacts, int n) {
    const uint32_t c1 = categoryOf(o1);
    const uint32_t c2 = categoryOf(o2);
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    const uint32_t s1 = c1 & kSpecial;
    const uint32_t s2 = c2 & kSpecial;
    const bool movable1 = b1 != nullptr && (c1 & kObject) != 0;
    const bool movable2 = b2 != nullptr && (c2 & kObject) != 0;
    const bool movable = movable1 || movable2;
    const bool noJoint = movable && (s1 != 0 || s2 != 0);
    const bool overlapOnly = (s1 != 0 && (c2 & kOverlap) != 0) || (s2 != 0 && (c1 & kOverlap) != 0);
    const bool ignored = (s1 != 0 && (c2 & kIgnore) != 0) || (s2 != 0 && (c1 & kIgnore) != 0);

    if ((s1 != 0 || s2 != 0) && ((c1 | c2) & kHitMarked) != 0) {
        dGeomID marked = (c1 & kHitMarked) != 0 ? o1 : o2;
        if (auto* mesh = dynamic_cast<CollisionMeshODE*>(colliderOf(marked))) {
            mesh->markHit();
        }
    }

    if (overlapOnly || ignored) {
        if (((c1 | c2) & kIgnore) == 0) {
            notifyOverlap(o1, o2);
        }
        return;
    }

    const bool groundPair = isBoxOnGroundPair(o1, o2);
    dGeomID target = nullptr;
    dGeomID other = nullptr;
    if (movable) {
        const bool firstIsTarget = (c1 & kObject) != 0 && b1 != nullptr;
        target = firstIsTarget ? o1 : o2;
        other = firstIsTarget ? o2 : o1;
    }

    for (int i = 0; i < n; ++i) {
        collisionPending = true;

        dContact contact = blankContact();
        contact.geom = contacts[i];
        applySurface(contact, movable ? kMovableSurface : kDefaultSurface);

        if (movable) {
            if ((categoryOf(other) & kSpecial) != 0) {
                deferredCollideBits.emplace_back(target, kAwakeCollideBits);
            } else if (dBodyID targetBody = dGeomGetBody(target); restTest(targetBody)) {
                deferredCollideBits.emplace_back(target, kRestingCollideBits);
                dBodyDisable(targetBody);
            }
        }

        if (groundPair && !applyBoxOnGround(contact, b1, b2)) {
            continue;
        }

        if (!noJoint) {
            dJointID joint = dJointCreateContact(world, currentContacts, &contact);
            dJointAttach(joint, b1, b2);
        } else {
            if ((c1 & kObject) != 0 && b1 != nullptr) {
                dBodyEnable(b1);
            }
            if ((c2 & kObject) != 0 && b2 != nullptr) {
                dBodyEnable(b2);
            }
        }

        notifyContact(contact.geom, o1, o2, groundPair);
    }
}

void PhysicsCore::addContact(const glm::dvec3& position, const glm::dvec3& normal, double depth, IRigidBody* a,
                             IRigidBody* b) {
    dContact contact = blankContact();
    applySurface(contact, addedContactSurface());
    contact.geom.pos[0] = position.x;
    contact.geom.pos[1] = position.y;
    contact.geom.pos[2] = position.z;
    contact.geom.normal[0] = normal.x;
    contact.geom.normal[1] = normal.y;
    contact.geom.normal[2] = normal.z;
    contact.geom.depth = depth;

    const auto odeBody = [](IRigidBody* body) -> dBodyID {
        return body != nullptr ? static_cast<RigidBodyODE*>(body)->getBody() : nullptr;
    };
    dJointID joint = dJointCreateContact(world, externalContacts, &contact);
    dJointAttach(joint, odeBody(a), odeBody(b));
}

const ContactSurface& PhysicsCore::addedContactSurface() const { return kAddedSurface; }

void PhysicsCore::addContactJoint(const dContact& contact, dBodyID b1, dBodyID b2) {
    dJointID joint = dJointCreateContact(world, currentContacts, &contact);
    dJointAttach(joint, b1, b2);
}

std::shared_ptr<ICollisionMeshData> PhysicsCore::createCollisionMeshData(const glm::dvec3* vertices,
                                                                         int32_t vertexCount, const int32_t* indices,
                                                                         int32_t indexCount, const glm::vec3& scale,
                                                                         const glm::vec4* vertexValues,
                                                                         uint32_t vertexValueCount) {
    return std::make_shared<CollisionMeshDataODE>(vertices, vertexCount, indices, indexCount, scale, vertexValues,
                                                  vertexValueCount);
}

std::unique_ptr<CollisionMeshODE> PhysicsCore::createCollisionMesh(const std::shared_ptr<ICollisionMeshData>& meshData,
                                                                   uint32_t categoryBits, uint32_t collideBits,
                                                                   const SurfaceDef* surface, uint32_t spaceIndex,
                                                                   bool enable) {
    return std::make_unique<CollisionMeshODE>(this, meshData, categoryBits, collideBits, surface, spaceIndex, enable);
}

std::unique_ptr<CollisionMeshODE> PhysicsCore::createCollisionMeshFromArrays(
    const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
    const glm::vec3& scale, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
    uint32_t spaceIndex, const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) {
    auto data = createCollisionMeshData(vertices, vertexCount, indices, indexCount, scale, vertexValues,
                                        vertexValueCount);
    return createCollisionMesh(data, categoryBits, collideBits, surface, spaceIndex, enable);
}

}  // namespace qv
