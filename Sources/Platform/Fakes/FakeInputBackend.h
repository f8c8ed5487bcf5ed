#pragma once

#include "Platform/Input/InputBackend.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Permissions set by the test; an emitter that keeps what it is given (and can stall, as a
// device stuck in the kernel would); devices handed over when the test says so.
class FakeInputBackend final : public InputBackend {
public:
    struct Written {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<input_event> events;
        bool stallWrites = false; // a write then waits until the test clears it
        bool stalled = false;     // a write waits now
    };

    InputPermissionState permissions() const override { return state; }
    std::unique_ptr<InputEmitter> makeEmitter() override;
    void watchDevices(Added added, Removed removed) override {
        added_ = std::move(added);
        removed_ = std::move(removed);
        ++watchCount;
    }
    void stopWatching() override {
        added_ = nullptr;
        removed_ = nullptr;
    }
    bool isWatching() const { return static_cast<bool>(added_); }
    void plugIn(std::unique_ptr<InputDevice> device) {
        if (added_) added_(std::move(device));
    }

    InputPermissionState state;
    bool emitterFails = false;
    int emittersMade = 0;
    int watchCount = 0;
    std::shared_ptr<Written> written = std::make_shared<Written>();

private:
    Added added_;
    Removed removed_;
};
