/*
 * Implements the descriptor-backed input device and its emitter. Reads drain a non-blocking
 * descriptor in bounded rounds and rebuild `input_event` records that reads split, keeping
 * leftover bytes in `partial_` between calls. The grab is changed under a mutex, so the remembered
 * state moves only once the kernel has accepted it. Key state comes from an EVIOCGKEY bitmap.
 */
#include "Platform/Input/DescriptorInputDevice.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

DescriptorInputDevice::DescriptorInputDevice(int descriptor, QString path, InputDeviceKind kind, bool grabs)
    : descriptor_(descriptor), path_(std::move(path)), kind_(kind), grabs_(grabs) {}

DescriptorInputDevice::~DescriptorInputDevice() {
    // Lets go before closing so the grab does not outlive the object; a failing release is ignored
    // here.
    setGrabbed(false);
    ::close(descriptor_);
}

bool DescriptorInputDevice::setGrabbed(bool grabbed) {
    // The router's thread grabs while the main thread may let go (removal, the watchdog): one
    // at a time, so that what is remembered is what the kernel holds.
    std::lock_guard lock(grabMutex_);
    if (grabbed_ == grabbed) return true;
    // On failure `grabbed_` keeps its old value, so `isGrabbed` still matches what the kernel
    // holds.
    if (!grabInKernel(grabbed)) return false;
    grabbed_ = grabbed;
    return true;
}

bool DescriptorInputDevice::grabInKernel(bool grabbed) {
    return !grabs_ || ::ioctl(descriptor_, EVIOCGRAB, grabbed ? 1 : 0) == 0;
}

bool DescriptorInputDevice::hasKeysDown() const {
    const auto keys = keyState();
    return keys && !keys->empty();
}

std::optional<std::set<std::uint16_t>> DescriptorInputDevice::keyState() const {
    if (!grabs_) return std::nullopt;
    // One bit per key code up to KEY_MAX: code n is bit n%8 of byte n/8, so code 30 is bit 6 of
    // byte 3.
    unsigned char bits[KEY_MAX / 8 + 1] = {};
    if (::ioctl(descriptor_, EVIOCGKEY(sizeof bits), bits) < 0) return std::nullopt;
    std::set<std::uint16_t> keys;
    for (std::size_t code = 0; code < sizeof bits * 8; ++code)
        if (bits[code / 8] & (1u << (code % 8))) keys.insert(static_cast<std::uint16_t>(code));
    return keys;
}

InputDevice::ReadResult DescriptorInputDevice::read(std::vector<input_event> &events) {
    char buffer[64 * sizeof(input_event)];
    for (int round = 0; round < 16; ++round) { // bounded: a flood waits for the next turn
        const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
        if (got == 0) return ReadResult::gone;
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::ok;
            return ReadResult::gone; // ENODEV: unplugged
        }
        // Bytes of a record cut off by the read stay in `partial_` for the next read; for example,
        // with 24-byte records, 50 bytes give two events and leave 2 bytes waiting.
        partial_.insert(partial_.end(), buffer, buffer + got);
        const std::size_t whole = partial_.size() / sizeof(input_event);
        for (std::size_t i = 0; i < whole; ++i) {
            input_event event;
            std::memcpy(&event, partial_.data() + i * sizeof(input_event), sizeof event);
            events.push_back(event);
        }
        partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(whole * sizeof(input_event)));
    }
    return ReadResult::ok;
}

bool DescriptorInputEmitter::write(const std::vector<input_event> &events) {
    const char *data = reinterpret_cast<const char *>(events.data());
    std::size_t left = events.size() * sizeof(input_event);
    while (left > 0) {
        // A short write moves past what was taken and loops; any error other than EINTR gives up
        // with the rest unwritten.
        const ssize_t written = ::write(descriptor_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}
