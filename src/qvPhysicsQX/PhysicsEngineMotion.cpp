// The physics world's side of the motion seat: creation, pause and hold, and the followed car.

#include "qvPhysicsQX/DBoxMotionOutput.h"
#include "qvPhysicsQX/MotionCar.h"
#include "qvPhysicsQX/PhysicsEngine.h"

namespace qv {

void PhysicsEngine::MotionOutputDeleter::operator()(DBoxMotionOutput* output) const {
    output->shutdown();
    delete output;
}

void PhysicsEngine::createMotionOutput() { createMotionOutput(platform::getMotionKit()); }

void PhysicsEngine::createMotionOutput(platform::IMotionKit& kit) {
    // The old output lets go of its car and the kit before the new one connects.
    motionOutput.reset();
    motionOutput.reset(new DBoxMotionOutput(kit));
    if (!motionOutput->isReady()) motionOutput.reset();
}

void PhysicsEngine::setMotionPaused(int paused) {
    if (motionOutput) motionOutput->setPaused(paused);
}

void PhysicsEngine::setMotionHoldTime(float seconds) {
    if (motionOutput) motionOutput->setHoldTime(seconds);
}

void PhysicsEngine::attachMotionOutput(IMotionCar* car) {
    if (!motionOutput || car == nullptr) return;
    motionOutput->sendCarDescription(*car);
    motionOutput->attachToCar(*car);
}

void PhysicsEngine::setFocusedCar(IMotionCar* car) {
    if (motionOutput && focusedCar != nullptr && focusedCar != car) motionOutput->detachFromCar(*focusedCar);
    focusedCar = car;
}

void PhysicsEngine::updateMotionOutput(float dt) {
    // One update in three steps, with the collision pass.
    if (collideStep && motionOutput && focusedCar != nullptr) motionOutput->update(dt, *focusedCar);
}

void PhysicsEngine::releaseFocusedCar(IPhysicsCar* car) {
    if (focusedCar != nullptr && dynamic_cast<IMotionCar*>(car) == focusedCar) setFocusedCar(nullptr);
}

}  // namespace qv
