#pragma once

#include "Platform/Input/InputDevice.h"

#include <atomic>
#include <mutex>

// A device read from a descriptor of `input_event` records: an event node, or in tests one end
// of a socket pair. Takes the descriptor over. The grab is an EVIOCGRAB unless `grabs` is false,
// when it is only remembered (a socket cannot be grabbed).
class DescriptorInputDevice : public InputDevice {
public:
    DescriptorInputDevice(int descriptor, QString path, InputDeviceKind kind, bool grabs = true);
    ~DescriptorInputDevice() override;

    QString path() const override { return path_; }
    InputDeviceKind kind() const override { return kind_; }
    int descriptor() const override { return descriptor_; }
    bool setGrabbed(bool grabbed) override;
    bool isGrabbed() const override { return grabbed_; }
    bool hasKeysDown() const override;
    std::optional<std::set<std::uint16_t>> keyState() const override;
    ReadResult read(std::vector<input_event> &events) override;

protected:
    // The kernel's side of a grab (EVIOCGRAB), made one grab change at a time.
    virtual bool grabInKernel(bool grabbed);

private:
    int descriptor_;
    QString path_;
    InputDeviceKind kind_;
    bool grabs_;
    std::mutex grabMutex_;
    std::atomic<bool> grabbed_{false};
    std::vector<char> partial_; // a record split across reads
};

// Writes the records to a descriptor: the uinput node, or one end of a socket pair in tests.
class DescriptorInputEmitter : public InputEmitter {
public:
    explicit DescriptorInputEmitter(int descriptor) : descriptor_(descriptor) {}
    bool write(const std::vector<input_event> &events) override;

private:
    int descriptor_;
};
