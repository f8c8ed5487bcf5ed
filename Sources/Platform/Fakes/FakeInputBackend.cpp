/*
 * Hands tests an emitter that appends each written batch to the backend's shared Written record;
 * none is made while emitterFails is set or devices cannot be created.
 */
#include "Platform/Fakes/FakeInputBackend.h"

namespace {
class KeepingEmitter final : public InputEmitter {
public:
    explicit KeepingEmitter(std::shared_ptr<FakeInputBackend::Written> written) : written_(std::move(written)) {}
    bool write(const std::vector<input_event> &events) override {
        std::unique_lock lock(written_->mutex);
        // Publishing stalled lets a waiting test see the write blocked; the events land only once
        // stallWrites is cleared.
        written_->stalled = written_->stallWrites;
        written_->changed.notify_all();
        written_->changed.wait(lock, [this] { return !written_->stallWrites; });
        written_->stalled = false;
        written_->events.insert(written_->events.end(), events.begin(), events.end());
        return true;
    }

private:
    std::shared_ptr<FakeInputBackend::Written> written_;
};
} // namespace

std::unique_ptr<InputEmitter> FakeInputBackend::makeEmitter() {
    if (emitterFails || !state.canCreateDevice) return nullptr;
    ++emittersMade;
    return std::make_unique<KeepingEmitter>(written);
}
