#pragma once

#include "Platform/Power/IdleInhibitor.h"

#include <memory>
#include <vector>

// Several locks taken and let go together, for systems where no single one keeps every part of the
// session from idling into sleep. Held while any of them is; `acquire` answers once all have.
class CombinedIdleInhibitor final : public IdleInhibitor {
public:
    explicit CombinedIdleInhibitor(std::vector<std::unique_ptr<IdleInhibitor>> parts);

    void acquire(std::function<void(bool held)> done) override;
    void release() override;
    bool isHeld() const override;

private:
    std::vector<std::unique_ptr<IdleInhibitor>> parts_;
    // Counts requests, so answers to one that was released or superseded report nothing held.
    std::shared_ptr<int> request_ = std::make_shared<int>(0);
};
