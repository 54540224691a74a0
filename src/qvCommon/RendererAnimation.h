#pragma once
// Playback of the visual car's short authored animations (wipers, doors, pedals, gear
// shifts...): one slot per animation kind, its position a normalized value in 0 .. 1.

#include "Scene.pb.h"

#include <google/protobuf/repeated_field.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Special stages the game car may request for a slot; every other value is a stage number.
enum class AnimationStageRequest : int32_t {
    ForceToMaxStage = -4,
    UpdateByRendering = -3,
    MustNotUpdate = -2,
    FreeToUpdate = -1,
};

// "FORCE_TO_MAX_STAGE" and the like for the special stages, else the decimal number.
std::string animationStageName(int32_t stage);

// Playback state of one animation slot.
class RendererAnimationSlot {
public:
    float value = 0.0f;   // playback position, 0 .. 1
    int32_t direction = 0;  // 0 stopped, +1 forward, -1 backward (pulse types)
    int32_t playType = GenericRendererAnimation::PulseFull;  // GenericRendererAnimation::AnimationPlayType
    float speed = 0.0f;   // positions per second

    // Input range [first, last] mapped onto 0 .. 1 (or onto the table); empties the table.
    void setRange(float first, float last, float step);
    // setRange, then the table of positions padded with its last entry up to one entry per
    // input step (int(last / step + 1) entries). Throws DataException, leaving the slot as
    // it was, when that count exceeds kMaxAnimationTableSize.
    void setRangeWithTable(float first, float last, float step, const std::vector<float>& positions);

    float getRangeMinimum() const { return rangeMinimum_; }
    float getRangeMaximum() const { return rangeMaximum_; }
    float getOffset() const { return offset_; }
    float getStep() const { return step_; }
    const std::vector<float>& getTable() const { return table_; }

    static constexpr int64_t kMaxAnimationTableSize = 65536;

private:
    float rangeMinimum_ = 0.0f;
    float rangeMaximum_ = 0.0f;
    float step_ = 0.0f;    // input step one table entry stands for
    float offset_ = 0.0f;  // added to every input before mapping
    std::vector<float> table_;
};

// Advances a slot by one frame. dt in seconds; input is the requested stage; snap jumps
// straight to the position for the input; restart tells the pulse types that the input
// changed since the last frame. A table lookup without a valid entry (empty table, NaN
// input) leaves the slot unchanged.
void updateAnimationSlot(float dt, float input, bool snap, RendererAnimationSlot& slot, bool restart);

// An authored animation for a slot, present when it has at least one animation file.
struct RendererAnimationChoice {
    GenericRendererAnimation animation;
    bool present = false;

    RendererAnimationChoice() = default;
    RendererAnimationChoice(const RendererAnimationChoice&) = default;
    RendererAnimationChoice& operator=(const RendererAnimationChoice&) = default;
    RendererAnimationChoice(RendererAnimationChoice&& other) noexcept;
    RendererAnimationChoice& operator=(RendererAnimationChoice&& other) noexcept;
    ~RendererAnimationChoice() = default;
};

// The car's animation for a CarAnimationType; the gear shifts take the paddle animations
// when paddle is set. Empty for an unknown type or an animation without files.
RendererAnimationChoice selectCarAnimation(int32_t type, const CarActorData& actor, bool paddle);

// Moves current towards the table's value at x by at most rate * dt, clamped to 0 .. 1.
// -1 for a table without points.
float stepTowardsLutValue(float rate, float dt, const google::protobuf::RepeatedPtrField<Vector2Data>& points, float x,
                          float current);

}  // namespace qv
