#include "qvCommon/RendererAnimation.h"

#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {
namespace {

// x mapped from [x0, x1] onto [y0, y1], clamped to the ends; NaN stays NaN.
float remapClamped(float x0, float x1, float y0, float y1, float x) {
    float t = 0.0f;
    if (x1 == x0) {
        t = x >= x1 ? 1.0f : 0.0f;
    } else {
        t = (x - x0) / (x1 - x0);
        if (t > 1.0f) t = 1.0f;
        if (t < 0.0f) t = 0.0f;
    }
    return y0 + (y1 - y0) * t;
}

float moveTowards(float value, float target, float maximumStep) {
    if (value < target) return std::min(value + maximumStep, target);
    if (value > target) return std::max(value - maximumStep, target);
    return value;
}

float sequentialTarget(const RendererAnimationSlot& slot, float input) {
    return remapClamped(slot.getRangeMinimum(), slot.getRangeMaximum(), 0.0f, 1.0f, input + slot.getOffset());
}

// The table entry for an input; false when there is none (empty table, NaN input).
bool tableTarget(const RendererAnimationSlot& slot, float input, float& target) {
    const auto& table = slot.getTable();
    if (table.empty()) return false;
    const float position = remapClamped(slot.getRangeMinimum(), slot.getRangeMaximum(), 0.0f,
                                        static_cast<float>(table.size() - 1), input + slot.getOffset());
    if (!(position >= 0.0f && position <= static_cast<float>(table.size() - 1))) return false;
    target = table[static_cast<size_t>(position)];
    return true;
}

void snapSlot(float input, RendererAnimationSlot& slot) {
    switch (slot.playType) {
        case GenericRendererAnimation::PulseAndReverse:
        case GenericRendererAnimation::Looping:
        case GenericRendererAnimation::SequentialSimple:
            slot.value = sequentialTarget(slot, input);
            break;
        case GenericRendererAnimation::SequentialLut: {
            float target = 0.0f;
            if (tableTarget(slot, input, target)) slot.value = target;
            break;
        }
        default:
            break;
    }
}

void playSlot(float dt, float input, RendererAnimationSlot& slot, bool restart) {
    const float m = dt * slot.speed;
    switch (slot.playType) {
        case GenericRendererAnimation::PulseFull:
            if (restart && slot.value == 0.0f) slot.direction = 1;
            if (slot.direction > 0) {
                slot.value += m;
                if (slot.value > 1.0f) {
                    slot.value = 0.0f;
                    slot.direction = 0;
                }
            }
            break;
        case GenericRendererAnimation::PulseAndReverse:
            if (restart && slot.value == 0.0f) slot.direction = 1;
            if (slot.direction > 0) {
                slot.value += m;
                if (slot.value > 1.0f) {
                    slot.value = 2.0f - slot.value;
                    slot.direction = -1;
                }
            } else if (slot.direction < 0) {
                slot.value -= m;
                if (slot.value < 0.0f) {
                    slot.value = 0.0f;
                    slot.direction = 0;
                }
            }
            break;
        case GenericRendererAnimation::Looping:
            if (input > 0.0f) {
                slot.value += m;
                if (slot.value > 1.0f) slot.value -= 1.0f;
            } else if (slot.value != 0.0f) {
                // The running cycle finishes, then the loop rests at 0.
                slot.value += m;
                if (slot.value > 1.0f) slot.value = 0.0f;
            }
            break;
        case GenericRendererAnimation::SequentialSimple:
            slot.value = moveTowards(slot.value, sequentialTarget(slot, input), m);
            break;
        case GenericRendererAnimation::SequentialLut: {
            float target = 0.0f;
            if (tableTarget(slot, input, target)) slot.value = moveTowards(slot.value, target, m);
            break;
        }
        default:
            break;
    }
}

}  // namespace

std::string animationStageName(int32_t stage) {
    switch (static_cast<AnimationStageRequest>(stage)) {
        case AnimationStageRequest::ForceToMaxStage:
            return "FORCE_TO_MAX_STAGE";
        case AnimationStageRequest::UpdateByRendering:
            return "UPDATE_BY_RENDERING";
        case AnimationStageRequest::MustNotUpdate:
            return "MUST_NOT_UPDATE";
        case AnimationStageRequest::FreeToUpdate:
            return "FREE_TO_UPDATE";
    }
    return std::to_string(stage);
}

void RendererAnimationSlot::setRange(float first, float last, float step) {
    offset_ = -first;
    rangeMinimum_ = offset_ + first;
    rangeMaximum_ = offset_ + last;
    step_ = step;
    table_.clear();
}

void RendererAnimationSlot::setRangeWithTable(float first, float last, float step, const std::vector<float>& positions) {
    const float entries = last / step + 1.0f;
    int64_t count = 0;
    // A step of 0 gives no finite count and pads nothing.
    if (entries >= 1.0f && std::isfinite(entries)) {
        if (!(entries <= static_cast<float>(kMaxAnimationTableSize))) {
            throw DataException(fmt::format("Animation table for the range {} .. {} in steps of {} is too large",
                                            first, last, step));
        }
        count = static_cast<int64_t>(entries);
    }
    setRange(first, last, step);
    table_ = positions;
    if (table_.empty()) return;
    while (static_cast<int64_t>(table_.size()) < count) table_.push_back(table_.back());
}

RendererAnimationChoice::RendererAnimationChoice(RendererAnimationChoice&& other) noexcept : present(other.present) {
    animation.Swap(&other.animation);
}

RendererAnimationChoice& RendererAnimationChoice::operator=(RendererAnimationChoice&& other) noexcept {
    if (this != &other) {
        GenericRendererAnimation fresh;
        fresh.Swap(&other.animation);
        animation.Swap(&fresh);
        present = other.present;
    }
    return *this;
}

void updateAnimationSlot(float dt, float input, bool snap, RendererAnimationSlot& slot, bool restart) {
    if (snap) {
        snapSlot(input, slot);
    } else {
        playSlot(dt, input, slot, restart);
    }
}

RendererAnimationChoice selectCarAnimation(int32_t type, const CarActorData& actor, bool paddle) {
    const CarActorData::CarAnimations& animations = actor.car_animations();
    const GenericRendererAnimation* chosen = nullptr;
    switch (type) {
        case CarAnimationType_Wiper: chosen = &animations.wiper(); break;
        case CarAnimationType_Hood: chosen = &animations.hood(); break;
        case CarAnimationType_Tailgate: chosen = &animations.tailgate(); break;
        case CarAnimationType_Door_FL: chosen = &animations.door_fl(); break;
        case CarAnimationType_Door_FR: chosen = &animations.door_fr(); break;
        case CarAnimationType_Door_RL: chosen = &animations.door_rl(); break;
        case CarAnimationType_Door_RR: chosen = &animations.door_rr(); break;
        case CarAnimationType_Lights: chosen = &animations.lights(); break;
        case CarAnimationType_Suspension_FL: chosen = &animations.suspension_fl(); break;
        case CarAnimationType_Suspension_FR: chosen = &animations.suspension_fr(); break;
        case CarAnimationType_Suspension_RL: chosen = &animations.suspension_rl(); break;
        case CarAnimationType_Suspension_RR: chosen = &animations.suspension_rr(); break;
        case CarAnimationType_Pedal_Accelerator: chosen = &animations.pedal_accelerator(); break;
        case CarAnimationType_Pedal_Brake: chosen = &animations.pedal_brake(); break;
        case CarAnimationType_Pedal_Clutch: chosen = &animations.pedal_clutch(); break;
        case CarAnimationType_Gear_Shift_Up:
            chosen = paddle ? &animations.paddle_shift_up() : &animations.gear_shift_up();
            break;
        case CarAnimationType_Gear_Shift_Down:
            chosen = paddle ? &animations.paddle_shift_down() : &animations.gear_shift_down();
            break;
        case CarAnimationType_Hand_Brake: chosen = &animations.hand_brake(); break;
        default: break;
    }
    RendererAnimationChoice choice;
    if (chosen != nullptr && chosen->animations_size() > 0) {
        choice.animation = *chosen;
        choice.present = true;
    }
    return choice;
}

float stepTowardsLutValue(float rate, float dt, const google::protobuf::RepeatedPtrField<Vector2Data>& points, float x,
                          float current) {
    if (points.empty()) return -1.0f;
    float target = points.Get(points.size() - 1).y();
    for (int i = 0; i + 1 < points.size(); ++i) {
        const Vector2Data& p = points.Get(i);
        const Vector2Data& q = points.Get(i + 1);
        if (x < p.x()) {
            target = p.y();
            break;
        }
        if (p.x() <= x && x < q.x()) {
            target = remapClamped(p.x(), q.x(), p.y(), q.y(), x);
            break;
        }
    }
    float result = target;
    if (current < target) {
        result = std::min(current + rate * dt, target);
    } else if (current > target) {
        result = std::max(current - rate * dt, target);
    }
    return std::clamp(result, 0.0f, 1.0f);
}

}  // namespace qv
