#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"

#include <fmt/format.h>

#include <cmath>

namespace qv {

namespace {

constexpr double kGravity = static_cast<double>(9.806f);  // m/s^2

// ODE rotations are row-major 3x4; our matrices hold the axes X, Y, Z as their first three
// columns-as-vectors, so axis j of the matrix is column j of the ODE rotation.
template <typename M>
void toOdeRotation(const M& m, dMatrix3 r) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i * 4 + j] = static_cast<dReal>(m[j][i]);
        }
        r[i * 4 + 3] = 0.0;
    }
}

glm::dvec3 scaledToLength(const glm::dvec3& v, double maxLength) {
    const double length = glm::length(v);
    return length > maxLength ? v * (maxLength / length) : v;
}

}  // namespace

RigidBodyODE::RigidBodyODE(IPhysicsCore* core, dWorldID world) : body(dBodyCreate(world)), core(core) {
    dBodySetFiniteRotationMode(body, 1);
    dBodySetFiniteRotationAxis(body, 0.0, 0.0, 0.0);
    dBodySetLinearDamping(body, 0.0);
    dBodySetAngularDamping(body, 0.0);
    dBodySetData(body, this);
}

RigidBodyODE::~RigidBodyODE() {
    auto lock = core->collisionLock();
    for (auto& mesh : meshes) {
        auto* collider = static_cast<ICollisionObject*>(dGeomGetData(mesh.geom));
        dGeomDestroy(mesh.geom);
        delete collider;
        dGeomTriMeshDataDestroy(mesh.trimeshData);
    }
    for (auto& primitive : primitives) {
        dGeomDestroy(primitive.geom);
    }
    dBodyDestroy(body);
}

bool RigidBodyODE::isEnabled() { return dBodyIsEnabled(body) != 0; }

void RigidBodyODE::setEnabled(bool enabled) {
    if (enabled) {
        dBodyEnable(body);
    } else {
        dBodyDisable(body);
    }
}

void RigidBodyODE::setKinematic(bool kinematic) {
    if (kinematic) {
        dBodySetKinematic(body);
    } else {
        dBodySetDynamic(body);
    }
}

void RigidBodyODE::setAutoDisable(bool autoDisable) { dBodySetAutoDisableFlag(body, autoDisable ? 1 : 0); }

void RigidBodyODE::onBodyMoved(dBodyID movedBody) {
    auto* self = static_cast<RigidBodyODE*>(dBodyGetData(movedBody));
    // The body's own core, not a process-wide current one: a second core cannot be credited.
    self->core->movedBodies.push_back(self);
}

bool RigidBodyODE::setMovedNotification(bool notify) {
    dBodySetMovedCallback(body, notify ? &RigidBodyODE::onBodyMoved : nullptr);
    return notify;
}

double RigidBodyODE::getMass() {
    dMass mass;
    dBodyGetMass(body, &mass);
    return mass.mass;
}

void RigidBodyODE::setUserData(void* data) { userData = data; }

void* RigidBodyODE::getUserData() { return userData; }

void RigidBodyODE::release() { delete this; }

void RigidBodyODE::setMassBox(double mass, double lx, double ly, double lz) {
    dMass m;
    dMassSetBoxTotal(&m, mass, lx, ly, lz);
    dBodySetMass(body, &m);
}

void RigidBodyODE::setMassCapsule(double mass, double radius, double length) {
    dMass m;
    dMassSetCapsuleTotal(&m, mass, 2, radius, length);  // direction 2: along local y
    dBodySetMass(body, &m);
}

glm::dvec3 RigidBodyODE::getInertia() {
    dMass m;
    dBodyGetMass(body, &m);
    return {m.I[0], m.I[5], m.I[10]};
}

Matrix44d RigidBodyODE::getTransform() {
    const dReal* r = dBodyGetRotation(body);
    const dReal* p = dBodyGetPosition(body);
    Matrix44d m(1.0);
    for (int j = 0; j < 3; ++j) {
        m[j] = glm::dvec4(r[0 * 4 + j], r[1 * 4 + j], r[2 * 4 + j], 0.0);
    }
    m[3] = glm::dvec4(p[0], p[1], p[2], 1.0);
    return m;
}

glm::dvec3 RigidBodyODE::localToWorld(const glm::dvec3& point) {
    dVector3 out;
    dBodyGetRelPointPos(body, point.x, point.y, point.z, out);
    return toDvec3(out);
}

glm::dvec3 RigidBodyODE::worldToLocal(const glm::dvec3& point) {
    dVector3 out;
    dBodyGetPosRelPoint(body, point.x, point.y, point.z, out);
    return toDvec3(out);
}

glm::dvec3 RigidBodyODE::vectorToWorld(const glm::dvec3& vector) {
    dVector3 out;
    dBodyVectorToWorld(body, vector.x, vector.y, vector.z, out);
    return toDvec3(out);
}

glm::dvec3 RigidBodyODE::vectorToLocal(const glm::dvec3& vector) {
    dVector3 out;
    dBodyVectorFromWorld(body, vector.x, vector.y, vector.z, out);
    return toDvec3(out);
}

void RigidBodyODE::resetMotion() {
    dBodySetLinearVel(body, 0.0, 0.0, 0.0);
    dBodySetAngularVel(body, 0.0, 0.0, 0.0);
    dBodySetForce(body, 0.0, 0.0, 0.0);
    dBodySetTorque(body, 0.0, 0.0, 0.0);
}

glm::dvec3 RigidBodyODE::getLinearVelocity() { return toDvec3(dBodyGetLinearVel(body)); }

void RigidBodyODE::setLinearVelocity(const glm::dvec3& v) { dBodySetLinearVel(body, v.x, v.y, v.z); }

void RigidBodyODE::setAngularVelocity(const glm::dvec3& w) { dBodySetAngularVel(body, w.x, w.y, w.z); }

// Placing a body marks its geoms dirty, which reorders their spaces' geom lists: a remote
// car placed from its step job must not do that beside another.
void RigidBodyODE::setPosition(const glm::dvec3& p) {
    auto lock = core->collisionLock();
    dBodySetPosition(body, p.x, p.y, p.z);
}

void RigidBodyODE::setRotation(const Matrix44d& rotation) {
    dMatrix3 r;
    toOdeRotation(rotation, r);
    auto lock = core->collisionLock();
    dBodySetRotation(body, r);
}

void RigidBodyODE::setOrientation(const glm::quat& orientation) {
    dQuaternion q;
    toOdeQuaternion(orientation, q);
    auto lock = core->collisionLock();
    dBodySetQuaternion(body, q);
}

glm::dvec3 RigidBodyODE::getPosition() { return toDvec3(dBodyGetPosition(body)); }

glm::dvec3 RigidBodyODE::getAngularVelocity() { return toDvec3(dBodyGetAngularVel(body)); }

glm::dvec3 RigidBodyODE::getLocalAngularVelocity() { return vectorToLocal(getAngularVelocity()); }

glm::dvec3 RigidBodyODE::getLocalLinearVelocity() { return vectorToLocal(getLinearVelocity()); }

glm::quat RigidBodyODE::getOrientation() { return fromOdeQuaternion(dBodyGetQuaternion(body)); }

void RigidBodyODE::resetCollisionMeshes() {
    for (auto& mesh : meshes) {
        mesh.vertices = mesh.sourceVertices;  // same size: the storage ODE points at stays
        dGeomTriMeshDataUpdate(mesh.trimeshData);
    }
}

void RigidBodyODE::setPrimitiveCollideBits(uint32_t bits) {
    for (auto& primitive : primitives) {
        dGeomSetCollideBits(primitive.geom, bits);
    }
}

dGeomID RigidBodyODE::attachPrimitive(dGeomID geom, const glm::vec3& position, uint32_t spaceIndex,
                                      bool addToSpace) {
    auto lock = core->collisionLock();
    if (addToSpace) {
        dSpaceAdd(core->getSpace(spaceIndex), geom);
    }
    dGeomSetBody(geom, body);
    dGeomSetOffsetPosition(geom, position.x, position.y, position.z);
    return geom;
}

dGeomID RigidBodyODE::addCollisionBox(const glm::vec3& position, const glm::vec3& size, float angle,
                                      uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex,
                                      bool addToSpace) {
    dGeomID geom = dCreateBox(nullptr, size.x, size.y, size.z);
    attachPrimitive(geom, position, spaceIndex, addToSpace);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const dMatrix3 turn = {1.0, 0.0, 0.0, 0.0, 0.0, c, -s, 0.0, 0.0, s, c, 0.0};
    dGeomSetOffsetRotation(geom, turn);
    dGeomSetCollideBits(geom, collideBits);
    dGeomSetCategoryBits(geom, categoryBits);
    primitives.push_back({geom, spaceIndex, addToSpace});
    return geom;
}

dGeomID RigidBodyODE::addCollisionCapsule(const glm::vec3& position, const glm::quat& orientation, double radius,
                                          double length, uint32_t categoryBits, uint32_t collideBits,
                                          uint32_t spaceIndex, bool addToSpace) {
    dGeomID geom = dCreateCapsule(nullptr, radius, length);
    attachPrimitive(geom, position, spaceIndex, addToSpace);
    // ODE's capsule lies along its local z; a quarter turn about x stands it along y.
    const glm::quat quarterTurnX(std::cos(0.7853982f), std::sin(0.7853982f), 0.0f, 0.0f);
    dQuaternion q;
    toOdeQuaternion(orientation * quarterTurnX, q);
    dGeomSetOffsetQuaternion(geom, q);
    dGeomSetCollideBits(geom, collideBits);
    dGeomSetCategoryBits(geom, categoryBits);
    primitives.push_back({geom, spaceIndex, addToSpace});
    return geom;
}

void RigidBodyODE::addLocalForce(const glm::dvec3& f) { dBodyAddRelForceAtRelPos(body, f.x, f.y, f.z, 0.0, 0.0, 0.0); }

void RigidBodyODE::addLocalTorque(const glm::dvec3& t) { dBodyAddRelTorque(body, t.x, t.y, t.z); }

void RigidBodyODE::addLocalForceAtPosition(const glm::dvec3& f, const glm::dvec3& p) {
    dBodyAddRelForceAtPos(body, f.x, f.y, f.z, p.x, p.y, p.z);
}

void RigidBodyODE::addLocalForceAtLocalPosition(const glm::dvec3& f, const glm::dvec3& p) {
    dBodyAddRelForceAtRelPos(body, f.x, f.y, f.z, p.x, p.y, p.z);
}

void RigidBodyODE::addForceAtLocalPosition(const glm::dvec3& f, const glm::dvec3& p) {
    dBodyAddForceAtRelPos(body, f.x, f.y, f.z, p.x, p.y, p.z);
}

glm::dvec3 RigidBodyODE::getLocalPointVelocity(const glm::dvec3& p) {
    dVector3 out;
    dBodyGetRelPointVel(body, p.x, p.y, p.z, out);
    return toDvec3(out);
}

glm::dvec3 RigidBodyODE::getPointVelocity(const glm::dvec3& p) {
    dVector3 out;
    dBodyGetPointVel(body, p.x, p.y, p.z, out);
    return toDvec3(out);
}

void RigidBodyODE::addForceAtPosition(const glm::dvec3& f, const glm::dvec3& p) {
    dBodyAddForceAtPos(body, f.x, f.y, f.z, p.x, p.y, p.z);
}

void RigidBodyODE::addTorque(const glm::dvec3& t) { dBodyAddTorque(body, t.x, t.y, t.z); }

void RigidBodyODE::addCollisionMesh(const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices,
                                    int32_t indexCount, const Matrix44& transform, uint32_t categoryBits,
                                    uint32_t collideBits, uint32_t spaceIndex, bool addToSpace) {
    checkCollisionMeshArrays("Collision mesh", indices, vertexCount, indexCount);

    AttachedMesh mesh;
    mesh.trimeshData = dGeomTriMeshDataCreate();
    mesh.vertices.reserve(static_cast<size_t>(vertexCount));
    for (int32_t i = 0; i < vertexCount; ++i) {
        mesh.vertices.emplace_back(vertices[i]);
    }
    mesh.sourceVertices = mesh.vertices;
    mesh.transform = transform;
    mesh.indices.assign(indices, indices + indexCount);
    dGeomTriMeshDataBuildSingle(mesh.trimeshData, mesh.vertices.data(), sizeof(glm::vec3), vertexCount,
                                mesh.indices.data(), indexCount, 3 * sizeof(int32_t));

    auto lock = core->collisionLock();
    mesh.geom = dCreateTriMesh(nullptr, mesh.trimeshData, nullptr, nullptr, nullptr);
    if (addToSpace) {
        dSpaceAdd(core->getSpace(spaceIndex), mesh.geom);
    }
    dGeomSetBody(mesh.geom, body);
    // Geom data is always an ICollisionObject pointer, whatever the collider.
    ICollisionObject* collider = new RBCollisionMesh(categoryBits, collideBits, this);
    dGeomSetData(mesh.geom, collider);
    dMatrix3 r;
    toOdeRotation(transform, r);
    dGeomSetOffsetRotation(mesh.geom, r);
    dGeomSetOffsetPosition(mesh.geom, transform[3].x, transform[3].y, transform[3].z);
    dGeomSetCollideBits(mesh.geom, collideBits);
    dGeomSetCategoryBits(mesh.geom, categoryBits);
    mesh.spaceIndex = spaceIndex;
    mesh.inSpace = addToSpace;
    meshes.push_back(std::move(mesh));
}

uint32_t RigidBodyODE::setCollisionMeshCategoryBits(uint32_t index, uint32_t bits) {
    dGeomSetCategoryBits(meshes.at(index).geom, bits);
    return index;
}

uint32_t RigidBodyODE::setCollisionMeshCollideBits(uint32_t index, uint32_t bits) {
    dGeomSetCollideBits(meshes.at(index).geom, bits);
    return index;
}

uint32_t RigidBodyODE::getCollisionMeshCategoryBits(uint32_t index) {
    return index < meshes.size() ? static_cast<uint32_t>(dGeomGetCategoryBits(meshes[index].geom)) : 0u;
}

uint32_t RigidBodyODE::getCollisionMeshCollideBits(uint32_t index) {
    return index < meshes.size() ? static_cast<uint32_t>(dGeomGetCollideBits(meshes[index].geom)) : 0u;
}

uint32_t RigidBodyODE::getCollisionMeshCount() { return static_cast<uint32_t>(meshes.size()); }

void RigidBodyODE::setDamping(float linear, float angular) {
    dBodySetLinearDamping(body, linear);
    dBodySetAngularDamping(body, angular);
}

void RigidBodyODE::addCollidersToSpaces() {
    auto lock = core->collisionLock();
    for (auto& mesh : meshes) {
        if (!mesh.inSpace) {
            dSpaceAdd(core->getSpace(mesh.spaceIndex), mesh.geom);
            mesh.inSpace = true;
        }
    }
    for (auto& primitive : primitives) {
        if (!primitive.inSpace) {
            dSpaceAdd(core->getSpace(primitive.spaceIndex), primitive.geom);
            primitive.inSpace = true;
        }
    }
}

void RigidBodyODE::removeCollidersFromSpaces() {
    auto lock = core->collisionLock();
    for (auto& mesh : meshes) {
        if (mesh.inSpace) {
            dSpaceRemove(core->getSpace(mesh.spaceIndex), mesh.geom);
            mesh.inSpace = false;
        }
    }
    for (auto& primitive : primitives) {
        if (primitive.inSpace) {
            dSpaceRemove(core->getSpace(primitive.spaceIndex), primitive.geom);
            primitive.inSpace = false;
        }
    }
}

void RigidBodyODE::driveTowards(const BodyTargetState& target, double kpPosition, double kdPosition,
                                double kpRotation, double kdRotation, double maxForce, double maxTorque) {
    const double m = getMass();
    const glm::dvec3 p = getPosition();
    const glm::dvec3 v = getLinearVelocity();
    const glm::dvec3 w = getAngularVelocity();
    const dReal* bodyQ = dBodyGetQuaternion(body);
    const glm::dquat q(bodyQ[0], bodyQ[1], bodyQ[2], bodyQ[3]);

    const glm::dvec3 force =
        scaledToLength(m * (kpPosition * (target.position - p) + kdPosition * (target.velocity - v)), maxForce);

    glm::dquat e = target.orientation * glm::inverse(q);
    glm::dvec3 axis(e.x, e.y, e.z);
    if (e.w < 0.0) {
        axis = -axis;  // the short way round
    }
    const glm::dvec3 r = 2.0 * axis;
    const glm::dvec3 torque =
        scaledToLength(m * (kdRotation * (target.angularVelocity - w) + kpRotation * r), maxTorque);

    dBodyAddForce(body, force.x, force.y, force.z);
    dBodyAddTorque(body, torque.x, torque.y, torque.z);
    dBodyAddForce(body, 0.0, kGravity * m, 0.0);
}

}  // namespace qv
