// The records that the settings keep as bytes: the reset detector's state and the task tracker's
// memory. Whatever decodes must encode back to the same value; the state then meets the detector.
#include "BrindleCore/SessionLog/QuotaResetDetector.h"
#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"
#include "BrindleCore/Tasks/TaskNotificationState.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto state = QuotaResetNotificationState::decode(bytes)) {
        Fuzz::require(QuotaResetNotificationState::decode(state->encode()) == state,
                      "a detector state that changes through its own encoding");
        QuotaSnapshot reading;
        reading.remainingPercent = 40;
        reading.observedAt = Fuzz::now;
        reading.resetsAt = Fuzz::now.addingSeconds(3600);
        reading.windowDuration = 18000;
        (void)QuotaResetDetector::evaluate(reading, state);
    }
    if (const auto state = TaskNotificationState::fromJson(bytes))
        Fuzz::require(TaskNotificationState::fromJson(state->toJson()) == state,
                      "a task state that changes through its own encoding");
    return 0;
}
