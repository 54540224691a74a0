#pragma once
// The AI line as the physics track holds it: the recorder that owns the shared ideal-line
// spline and a second shared line. Only what the track and the world need is here until the
// AI line itself is built.

#include "qvCommon/InterpolatingSpline.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class PhysicsEngine;
class Track;

// What the AI line keeps per point.
struct AISplinePayload {
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // unit direction of travel, world frame
};

class AISpline {
public:
    // Logs an error and returns a default payload for an index outside the payloads.
    AISplinePayload payloadAtSplineIndex(int32_t index) const;

    InterpolatingSpline spline;  // the line itself
    std::vector<AISplinePayload> payloads;
};

class AISplineRecorder {
public:
    // first, second and third are what Track::createAISplineRecorder receives.
    AISplineRecorder(PhysicsEngine* world, Track* track, int32_t first, int32_t second, int32_t third);
    virtual ~AISplineRecorder() = default;
    AISplineRecorder(const AISplineRecorder&) = delete;
    AISplineRecorder& operator=(const AISplineRecorder&) = delete;

    // false: the shared ideal-line spline (null when none is loaded); true: the merged one.
    virtual AISpline* getSpline(bool merged);
    // Advances the recorder by one physics step of dt s.
    virtual void update(double dt);

    const std::shared_ptr<AISpline>& getIdealLine() const { return idealLine; }
    const std::shared_ptr<AISpline>& getSecondLine() const { return secondLine; }
    void setIdealLine(std::shared_ptr<AISpline> line) { idealLine = std::move(line); }
    void setSecondLine(std::shared_ptr<AISpline> line) { secondLine = std::move(line); }

    PhysicsEngine* getWorld() const { return world; }
    Track* getTrack() const { return track; }
    int32_t getFirst() const { return first; }
    int32_t getSecond() const { return second; }
    int32_t getThird() const { return third; }
    double getRecordedTime() const { return recordedTime; }  // s advanced by update

private:
    PhysicsEngine* world = nullptr;  // not owned
    Track* track = nullptr;          // not owned
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    std::shared_ptr<AISpline> idealLine;
    std::shared_ptr<AISpline> secondLine;
    AISpline merged;
    double recordedTime = 0.0;  // s
};

}  // namespace qv
