// The records that the settings keep as bytes: the reset detector's state and the task tracker's
// memory. Whatever decodes must encode back to the same value; the state then meets the detector.
#include "BrindleCore/SessionLog/QuotaResetDetector.h"
#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"
#include "BrindleCore/Tasks/TaskNotificationState.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto state = QuotaResetNotificationState::decode(bytes)) {
        const auto again = QuotaResetNotificationState::decode(state->encode());
        Fuzz::require(again && again->isArmed == state->isArmed &&
                          Fuzz::sameDate(again->lastObservedCycleStart, state->lastObservedCycleStart),
                      "a detector state that changes through its own encoding");
        QuotaSnapshot reading;
        reading.remainingPercent = 40;
        reading.observedAt = Fuzz::now;
        reading.resetsAt = Fuzz::now.addingSeconds(3600);
        reading.windowDuration = 18000;
        (void)QuotaResetDetector::evaluate(reading, state);
    }
    if (const auto state = TaskNotificationState::fromJson(bytes)) {
        auto again = TaskNotificationState::fromJson(state->toJson());
        Fuzz::require(again.has_value(), "a task state that its own decoder refuses");
        Fuzz::snapDate(again->lastScannedAt, state->lastScannedAt);
        Fuzz::require(again == state, "a task state that changes through its own encoding");
    }
    return 0;
}
